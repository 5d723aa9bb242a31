// The Mode X layer's whole-page operations beside this machine's own limit, measured in the
// same run: COPY_PAGE and DRAW_BITMAP beside a plain memcpy of the page's 64,000 bytes,
// TDRAW_BITMAP of a picture without and with transparent pixels, FILL_BLOCK beside memset,
// and the DAC conversion of a page to RGB beside a memcpy of the 192,000 bytes it writes.
#include <compare.h>

#include <modex/modex.h>
#include <modex/modex_state.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture of the page's size; every `holeEvery`-th pixel 0 (transparent) when not 0.
Bytes picture(int holeEvery) {
    Bytes p(modex::kPageSize);
    for (int i = 0; i < modex::kPageSize; ++i)
        p[std::size_t(i)] = holeEvery && i % holeEvery == 0
                                ? 0
                                : static_cast<std::uint8_t>(1 + (i * 7 + i / 320) % 255);
    return p;
}

void memcpyBytes(benchmark::State &state, std::size_t n) {
    Bytes from(n, 3), to(n);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_memcpy_64000(benchmark::State &state) {
    memcpyBytes(state, modex::kPageSize);
}

void BM_memcpy_192000(benchmark::State &state) {
    memcpyBytes(state, 3 * modex::kPageSize);
}

void BM_memset_64000(benchmark::State &state) {
    Bytes to(modex::kPageSize);
    int c = 0;
    for (auto _ : state) {
        std::memset(to.data(), ++c & 0xFF, to.size());
        benchmark::ClobberMemory();
    }
}

void BM_COPY_PAGE(benchmark::State &state) {
    SET_VGA_MODEX(0, 320, 200, 4);
    for (auto _ : state) {
        COPY_PAGE(3, 1);
        benchmark::ClobberMemory();
    }
}

void drawPage(benchmark::State &state, void (*draw)(const unsigned char *, int, int, int, int),
              int holeEvery) {
    SET_VGA_MODEX(0, 320, 200, 4);
    const Bytes p = picture(holeEvery);
    for (auto _ : state) {
        draw(p.data(), 0, 0, modex::kWidth, modex::kHeight);
        benchmark::ClobberMemory();
    }
}

void BM_DRAW_BITMAP(benchmark::State &state) {
    drawPage(state, DRAW_BITMAP, 0);
}

// A picture with no colour 0: every eight pixels are stored at once.
void BM_TDRAW_BITMAP_Solid(benchmark::State &state) {
    drawPage(state, TDRAW_BITMAP, 0);
}

// Every fifth pixel transparent: no eight pixels in a row without one.
void BM_TDRAW_BITMAP_Holes(benchmark::State &state) {
    drawPage(state, TDRAW_BITMAP, 5);
}

void BM_FILL_BLOCK(benchmark::State &state) {
    SET_VGA_MODEX(0, 320, 200, 4);
    int c = 0;
    for (auto _ : state) {
        FILL_BLOCK(0, 0, 319, 199, ++c);
        benchmark::ClobberMemory();
    }
}

void BM_toRgb(benchmark::State &state) {
    SET_VGA_MODEX(0, 320, 200, 4);
    const Bytes p = picture(0);
    std::memcpy(modex::mutablePage(0).data(), p.data(), p.size());
    for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, i, i / 2, 63 - i / 4);
    Bytes rgb(3 * modex::kPageSize);
    for (auto _ : state) {
        modex::toRgb(modex::page(0), modex::dac(), rgb.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_memcpy_64000);
BENCHMARK(BM_memset_64000);
BENCHMARK(BM_memcpy_192000);
BENCHMARK(BM_COPY_PAGE);
BENCHMARK(BM_DRAW_BITMAP);
BENCHMARK(BM_TDRAW_BITMAP_Solid);
BENCHMARK(BM_TDRAW_BITMAP_Holes);
BENCHMARK(BM_FILL_BLOCK);
BENCHMARK(BM_toRgb);

const benchsupport::Goal kGoals[] = {
    {.benchmark = "BM_COPY_PAGE", .reference = "BM_memcpy_64000", .within = 1.5},
    {.benchmark = "BM_DRAW_BITMAP", .reference = "BM_memcpy_64000", .within = 1.5},
    {.benchmark = "BM_TDRAW_BITMAP_Solid", .reference = "BM_memcpy_64000", .within = 3},
    {.benchmark = "BM_TDRAW_BITMAP_Holes", .reference = "BM_memcpy_64000", .within = 3},
    {.benchmark = "BM_FILL_BLOCK", .reference = "BM_memset_64000"},
    {.benchmark = "BM_toRgb", .reference = "BM_memcpy_192000"},
};

} // namespace

int main(int argc, char **argv) {
    return benchsupport::runAndCompare(argc, argv, kGoals);
}
