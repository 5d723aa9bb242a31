// libFuzzer target for the module loader. Besides not faulting, it checks the loader's
// promises: a file that loads holds only what the loader vouches for (tracks reached from the
// patterns within their entries, instrument samples), and written back by the writer it loads
// again as the same module, whose writing is then the same file. The load allocates no more
// than the file's bytes can account for, whatever its header's counts say.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "amf.h"
#include "amfwrite.h"

namespace {

// The bytes allocated on this thread while `counting` is set.
thread_local bool counting = false;
thread_local size_t allocated = 0;

void countMalloc(const volatile void *, size_t size) {
    if (counting) allocated += size;
}
void countFree(const volatile void *) {}

// The most a load may allocate for a file of `size` bytes: the module record, and for each
// byte of the file at most what a pattern table entry costs (a pattern's 258-byte record for
// 2 bytes of one channel's track number), with room to spare.
size_t allocationLimit(size_t size) {
    return 256 * size + 4096;
}

void require(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "amf_load_fuzz: %s\n", what);
    std::abort();
}

// The bytes instrument i's sample was loaded with: the size of the first instrument that
// holds the same sample, cut to 16 bits.
uint32_t loadedLength(const MODULE &m, unsigned i) {
    for (unsigned j = 0;; ++j)
        if (m.instruments[j].sample == m.instruments[i].sample)
            return uint16_t(m.instruments[j].size);
}

bool sameText(const char *a, const char *b, size_t width) {
    return std::strncmp(a, b, width) == 0;
}

// Both absent, or the same entries (the spare entry behind them may differ: a version 1
// trailer is not written back).
bool sameTrack(const TRACK *a, const TRACK *b) {
    if (!a || !b) return a == b;
    return a->size == b->size && std::memcmp(a->note, b->note, a->size * sizeof(NOTE)) == 0;
}

// What the module written back and loaded again must keep of the module loaded first.
void requireSame(const MODULE &m, const MODULE &again) {
    require(again.instrumentCount == m.instrumentCount && again.patternCount == m.patternCount &&
                again.trackCount == m.trackCount,
            "counts differ after the round trip");
    require(sameText(again.name, m.name, sizeof m.name), "name differs");
    require(again.tempo == m.tempo && again.speed == m.speed, "tempo or speed differs");
    require(again.channelCount == m.channelCount &&
                std::memcmp(again.channelPanning, m.channelPanning, sizeof m.channelPanning) == 0,
            "channels differ");
    for (unsigned i = 0; i < m.instrumentCount; ++i) {
        const INSTRUMENT &a = m.instruments[i], &b = again.instruments[i];
        require(a.type == b.type && sameText(a.name, b.name, sizeof a.name) &&
                    sameText(a.filename, b.filename, sizeof a.filename) && a.rate == b.rate &&
                    a.volume == b.volume && a.loopstart == b.loopstart && a.loopend == b.loopend,
                "instrument fields differ");
        require(!a.sample == !b.sample, "instrument sample lost or gained");
        if (!a.sample) {
            require(a.size == b.size, "instrument size differs");
            continue;
        }
        // The writer gives an instrument no more bytes than its sample was loaded with.
        const uint32_t length = loadedLength(m, i);
        require(b.size == (a.size < length ? a.size : length), "instrument size differs");
        require(loadedLength(again, i) == length && std::memcmp(a.sample, b.sample, length) == 0,
                "sample bytes differ");
        for (unsigned j = 0; j < i; ++j)
            require((a.sample == m.instruments[j].sample) ==
                        (b.sample == again.instruments[j].sample),
                    "samples shared differently");
    }
    for (unsigned t = 1; t <= m.trackCount; ++t)
        require(sameTrack(m.tracks[t], again.tracks[t]), "track differs");
    for (unsigned p = 0; p < m.patternCount; ++p)
        for (unsigned c = 0; c < 32; ++c)
            require(sameTrack(m.patterns[p].track[c], again.patterns[p].track[c]),
                    "pattern's track differs");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    __sanitizer_install_malloc_and_free_hooks(countMalloc, countFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    allocated = 0;
    counting = true;
    MODULE *m = ampLoadAMFMemory(data, size, 0);
    counting = false;
    require(allocated <= allocationLimit(size), "the load allocates more than the file holds");
    if (!m) {
        require(moduleError < 0, "no module but no error");
        return 0;
    }
    require(moduleError == 0, "a module and an error");
    require(m->channelCount != 0 && m->channelCount <= 32, "channel count out of range");
    unsigned sum = 0;
    for (unsigned p = 0; p < m->patternCount; ++p) {
        for (unsigned c = 0; c < 32; ++c) {
            const TRACK *t = m->patterns[p].track[c];
            if (!t) continue;
            require(c < m->channelCount, "a track beyond the channel count");
            // Entries and the spare entry behind them are all readable.
            for (unsigned e = 0; e <= t->size; ++e) sum += t->note[e].timesig;
        }
    }
    for (unsigned i = 0; i < m->instrumentCount; ++i) {
        const INSTRUMENT &ins = m->instruments[i];
        // A sample is there with all the bytes it was loaded with.
        if (ins.sample) sum += ins.sample[loadedLength(*m, i) - 1];
    }

    // Written back in version 13, it loads again as the same module, and writing that gives
    // the same bytes.
    const std::vector<uint8_t> bytes = amfwrite::encode(amfwrite::fromModule(*m));
    MODULE *again = ampLoadAMFMemory(bytes.data(), bytes.size(), 0);
    require(again != nullptr, "the module written back does not load");
    requireSame(*m, *again);
    require(amfwrite::encode(amfwrite::fromModule(*again)) == bytes, "writing is not stable");
    ampFreeModule(again);
    ampFreeModule(m);
    return int(sum & 0);
}
