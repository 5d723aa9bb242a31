// intro_bench: a frame of the show, loading its data files and the whole show headless, with
// their goals.
#include <compare.h>

namespace {

const benchsupport::Goal kGoals[] = {
    {.benchmark = "BM_DoScroll"},
    {.benchmark = "BM_ShowFrame", .underNs = 20e3},
    {.benchmark = "BM_LoadDataFiles", .underNs = 2e6},
    {.benchmark = "BM_WholeShowHeadlessWithSound", .counter = "x_real_time", .atLeast = 200},
};

} // namespace

int main(int argc, char **argv) {
    return benchsupport::runAndCompare(argc, argv, kGoals);
}
