// Fuzzes the music's part of `ruxtool check` (moduleFault), which walks the module file's
// sections and follows its breaks and jumps itself; the input is the module file.
// Promises checked: a file the loader refuses is a fault that says so; a fault that names an
// offset ("offset N: ") names one inside the file or at its end, and only a refusal that no
// field of the header explains names none.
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
    const auto fault = ruxtool::moduleFault(file);
    MODULE *m = ampLoadAMFMemory(data, size, 0);
    const bool refused = m == nullptr;
    ampFreeModule(m);
    require(!refused || fault, "a module the loader refuses passed the check");
    if (!fault) return 0;
    const std::string &f = *fault;
    require(!refused || f.find("the reader refuses it") != std::string::npos,
            "a refusal that does not say so");
    if (f.rfind("offset ", 0) != 0) {
        require(refused, "a fault of a module the loader takes names no offset");
        return 0;
    }
    std::size_t digits = 0;
    const unsigned long long offset = std::stoull(f.substr(7), &digits);
    require(digits > 0 && f.compare(7 + digits, 2, ": ") == 0,
            "the offset is not followed by ': '");
    require(offset <= size, "the fault's offset is past the end of the file");
    return 0;
}
