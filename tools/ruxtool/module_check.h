// The music's part of `ruxtool check`: whether the intro's loader takes the module, whether its
// music reaches pattern 12, which ends the show by itself, and when.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ruxtool {

// What the module file's bytes are to the show, each told with the byte offset where it shows.
struct ModuleVerdict {
    std::optional<std::string> refusal; // the reader refuses it, and why
    // Why the music never reaches pattern 12, so that the show runs until a key: fewer than
    // 13 patterns, or a jump or break before pattern 12 that leads back.
    std::optional<std::string> endless;
};
ModuleVerdict checkModule(std::span<const std::uint8_t> file);

// The seconds from the music's start to pattern 12, which ends the show, as the intro's
// player plays it; nothing when the reader refuses it or the music never gets there.
std::optional<double> secondsToEnd(std::span<const std::uint8_t> file);

// The check's line for music that ends the show after `seconds`, after "NAME: ": "OK: " and
// the time, or "warning: " and the time when that is more than five minutes.
std::string lengthLine(double seconds);

} // namespace ruxtool
