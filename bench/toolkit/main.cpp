// toolkit_bench: the sprite and text benchmarks, with the figures beside their references.
#include <compare.h>

namespace {

// No row sets a limit, so these lines show times and ratios without a verdict, in this order. The
// names are matched as text against the registered functions: a misspelt one drops its line
// without a message.
const benchsupport::Goal kGoals[] = {
    {.benchmark = "BM_Draw_Sky320x49_X0", .reference = "BM_NCDraw_Sky320x49_X0"},
    {.benchmark = "BM_Draw_Sky320x49_Xminus100", .reference = "BM_NCDraw_Sky320x49_X0"},
    {.benchmark = "BM_Draw_Credit100x30_Inside"},
    {.benchmark = "BM_Draw_Credit100x30_ClippedLeft", .reference = "BM_Draw_Credit100x30_Inside"},
    {.benchmark = "BM_Draw_Credit100x30_ClippedCorner", .reference = "BM_Draw_Credit100x30_Inside"},
    {.benchmark = "BM_Write_Line"},
    {.benchmark = "BM_Write_LineCentred", .reference = "BM_Write_Line"},
};

} // namespace

int main(int argc, char **argv) {
    return benchsupport::runAndCompare(argc, argv, kGoals);
}
