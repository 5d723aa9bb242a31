// intro_bench: a frame of the show, loading its data files, the whole show headless and the
// previews of one moment and of the credits, with their goals.
#include <compare.h>

namespace {

const benchsupport::Goal kGoals[] = {
    {.benchmark = "BM_DoScroll"},
    {.benchmark = "BM_ShowFrame", .underNs = 20e3},
    {.benchmark = "BM_LoadDataFiles", .underNs = 2e6},
    {.benchmark = "BM_WholeShowHeadlessWithSound", .counter = "x_real_time", .atLeast = 200},
    {.benchmark = "BM_PreviewAtPosition", .underNs = 0.25e9},
    {.benchmark = "BM_PreviewCredits", .underNs = 1e9},
};

} // namespace

int main(int argc, char **argv) {
    return benchsupport::runAndCompare(argc, argv, kGoals);
}
