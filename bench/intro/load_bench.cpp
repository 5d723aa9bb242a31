// Loading every data file of the intro, as its start-up does: the palette with LoadPal, the
// palette file's second reading into the driver's fade tables (here a plain read of its
// bytes), the eight pictures with LoadSprites and the music with ampLoadAMF. The pictures
// and the music of the last round are given back before each round, outside the timing, so
// the intro's sprite records always hold a load.
#include "show_setup.h"

#include <COLORMP.H>
#include <INTROSPR.H>
#include <SHOWFILE.H>

#include <sound/amp.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void Free(SpriteType &s) {
    delete[] s.Data;
    delete[] s.ClipData;
    s.Data = s.ClipData = nullptr;
}

void BM_LoadDataFiles(benchmark::State &state) {
    if (!benchshow::start()) return state.SkipWithError("no data folder");
    MODULE *music = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        for (SpriteType *s : {&Prod, &GameBy, &Harto, &Water, &Sky, &Duvan, &ArtBy, &MusicBy})
            Free(*s);
        ampFreeModule(music);
        state.ResumeTiming();

        LoadPal(ShowFiles[PaletteFile].Name);
        if (std::FILE *f = std::fopen(ShowFiles[PaletteFile].Name, "rb")) {
            unsigned char levels[771];
            benchmark::DoNotOptimize(std::fread(levels, 1, sizeof levels, f));
            std::fclose(f);
        }
        LoadSprites();
        music = ampLoadAMF(ShowFiles[ModuleFile].Name, 0);
        if (!music) return state.SkipWithError("the music not loaded");
    }
    ampFreeModule(music);
}
BENCHMARK(BM_LoadDataFiles)->Unit(benchmark::kMicrosecond);

} // namespace
