// The music's part of `ruxtool check`: whether the intro's loader takes the module, and
// whether its music reaches pattern 12, which ends the show by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ruxtool {

// What is wrong with the module file's bytes for the show, with the byte offset where it
// shows, or nothing when all is well: a refusal by the reader and why, fewer than 13
// patterns, or a jump or break before pattern 12 that keeps the music from reaching it.
std::optional<std::string> moduleFault(std::span<const std::uint8_t> file);

} // namespace ruxtool
