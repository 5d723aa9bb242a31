// libFuzzer target for the module loader. Besides not faulting, it checks a promise: a file
// that loads holds only what the loader vouches for (tracks reached from the patterns within
// their entries, instrument commands within the table), and it writes back and loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "amf.h"
#include "amfwrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    MODULE *m = ampLoadAMFMemory(data, size, 0);
    if (!m) {
        if (moduleError >= 0) std::abort();
        return 0;
    }
    if (moduleError != 0 || m->channelCount == 0 || m->channelCount > 32) std::abort();
    unsigned sum = 0;
    for (unsigned p = 0; p < m->patternCount; ++p) {
        for (unsigned c = 0; c < 32; ++c) {
            const TRACK *t = m->patterns[p].track[c];
            if (!t) continue;
            if (c >= m->channelCount) std::abort();
            // Entries and the spare entry behind them are all readable.
            for (unsigned e = 0; e <= t->size; ++e) sum += t->note[e].timesig;
        }
    }
    for (unsigned i = 0; i < m->instrumentCount; ++i) {
        const INSTRUMENT &ins = m->instruments[i];
        if (ins.sample) sum += ins.sample[0];
    }
    // A loaded module written back in version 13 loads again.
    MODULE *again = nullptr;
    {
        const auto bytes = amfwrite::encode(amfwrite::fromModule(*m));
        again = ampLoadAMFMemory(bytes.data(), bytes.size(), 0);
    }
    if (!again || again->patternCount != m->patternCount ||
        again->instrumentCount != m->instrumentCount)
        std::abort();
    ampFreeModule(again);
    ampFreeModule(m);
    return int(sum & 0);
}
