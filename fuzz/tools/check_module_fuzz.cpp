// Fuzzes the music's share of `ruxtool check` (checkModule), which follows the module's breaks
// and jumps through the sections the loader maps (ampMapAMF); the input is the module file.
// Promises checked: ampMapAMF loads and refuses as ampLoadAMFMemory does, and every offset of
// its layout lies inside the file; a file the loader refuses is a refusal that says so, and
// one it takes is none; what is told names an offset ("offset N: ") inside the file or at its
// end, and only a refusal for want of memory names none.
#include "module_check.h"

#include <amf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_check_module: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const ruxtool::ModuleVerdict verdict = ruxtool::checkModule(file);
    const auto &fault = verdict.refusal ? verdict.refusal : verdict.endless;
    MODULE *m = ampLoadAMFMemory(data, size, 0);
    const bool refused = m == nullptr;
    const int16_t error = moduleError;
    ampFreeModule(m);

    AMFLAYOUT layout;
    MODULE *mapped = ampMapAMF(data, size, &layout);
    require((mapped == nullptr) == refused && layout.error == error && moduleError == error,
            "ampMapAMF and the loader disagree");
    ampFreeModule(mapped);
    require(refused == (layout.refusal != AMFTAKEN), "a refusal without its reason");
    require(layout.refusal == AMFMEMORY || layout.refusedAt <= size || !refused,
            "the refusal stands past the end of the file");
    for (std::size_t at : {layout.versionAt, layout.patternsAt, layout.instrumentsAt,
                           layout.trackTableAt, layout.samplesAt})
        require(at == AMFNOWHERE || at <= size, "a section stands past the end of the file");
    for (std::size_t b = 1; b < layout.blockAt.size(); ++b)
        require(layout.blockAt[b] <= size, "a track block stands past the end of the file");
    require(refused == verdict.refusal.has_value(), "the check's refusal is not the loader's");
    if (!fault) return 0;
    const std::string &f = *fault;
    require(!refused || f.find("the reader refuses it") != std::string::npos,
            "a refusal that does not say so");
    if (f.rfind("offset ", 0) != 0) {
        require(refused && layout.refusal == AMFMEMORY,
                "a fault that names no offset, other than a want of memory");
        return 0;
    }
    std::size_t digits = 0;
    const unsigned long long offset = std::stoull(f.substr(7), &digits);
    require(digits > 0 && f.compare(7 + digits, 2, ": ") == 0,
            "the offset is not followed by ': '");
    require(offset <= size, "the fault's offset is past the end of the file");
    return 0;
}
