// Draw on the sky-sized and credit-sized sprites of the show, wholly inside the clip area
// and across its edges. Draw allocates nothing: the heap allocations made while timing are
// counted (allocations.h) and reported as allocs per Draw, and any is an error.
#include "ACTOR.H"

#include <allocations.h>

#include <modex/modex.h>
#include <modex/modex_state.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A record over buffers of the sizes LoadSPR makes.
struct BenchSprite {
    std::vector<unsigned char> data, clip;
    SpriteType s{};
    BenchSprite(int w, int h, unsigned char (*pixel)(int, int, int, int))
        : data(std::size_t(w) * h), clip(std::size_t(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) data[std::size_t(y) * w + x] = pixel(x, y, w, h);
        s.Data = data.data();
        s.ClipData = clip.data();
        s.SizeX = static_cast<short>(w);
        s.SizeY = static_cast<short>(h);
        s.NumFrames = 1;
    }
};

// Sky: horizontal bands of colour, nothing transparent.
unsigned char SkyPixel(int x, int y, int, int) {
    return static_cast<unsigned char>(16 + y / 3 + ((x + y) & 1));
}

// Credit picture: an ellipse of colour on a transparent ground.
unsigned char CreditPixel(int x, int y, int w, int h) {
    double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
    return dx * dx + dy * dy <= 1.0 ? static_cast<unsigned char>(100 + x % 7) : 0;
}

void RunDraw(benchmark::State &state, int w, int h, unsigned char (*pixel)(int, int, int, int),
             int x, int y, void (*draw)(SpriteType *)) {
    modex::reset();
    BenchSprite b(w, h, pixel);
    b.s.X = static_cast<short>(x);
    b.s.Y = static_cast<short>(y);
    const long before = benchsupport::allocations();
    for (auto _ : state) {
        draw(&b.s);
        benchmark::ClobberMemory();
    }
    const long made = benchsupport::allocations() - before;
    state.counters["allocs_per_draw"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations()); // items: draws
    if (made) state.SkipWithError("Draw allocated from the heap");
}

void BM_Draw_Sky320x49_X0(benchmark::State &s) {
    RunDraw(s, 320, 49, SkyPixel, 0, 0, Draw);
}
void BM_Draw_Sky320x49_Xminus100(benchmark::State &s) {
    RunDraw(s, 320, 49, SkyPixel, -100, 0, Draw);
}
void BM_Draw_Credit100x30_Inside(benchmark::State &s) {
    RunDraw(s, 100, 30, CreditPixel, 110, 80, Draw);
}
void BM_Draw_Credit100x30_ClippedLeft(benchmark::State &s) {
    RunDraw(s, 100, 30, CreditPixel, -50, 80, Draw);
}
void BM_Draw_Credit100x30_ClippedCorner(benchmark::State &s) {
    RunDraw(s, 100, 30, CreditPixel, 270, 170, Draw);
}
void BM_NCDraw_Sky320x49_X0(benchmark::State &s) {
    RunDraw(s, 320, 49, SkyPixel, 0, 0, NCDraw);
}

BENCHMARK(BM_Draw_Sky320x49_X0);
BENCHMARK(BM_Draw_Sky320x49_Xminus100);
BENCHMARK(BM_Draw_Credit100x30_Inside);
BENCHMARK(BM_Draw_Credit100x30_ClippedLeft);
BENCHMARK(BM_Draw_Credit100x30_ClippedCorner);
BENCHMARK(BM_NCDraw_Sky320x49_X0);

} // namespace
