// The command-line conventions shared by ruxrender and ruxtool, on top of CLI11: usage lines
// built from the parser's own options, one short line for each wrong argument, exit status 2
// for a wrong command line and 0 after --help.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace args {

// Accepts a whole decimal number from `min` up that fits in 64 bits, and hands it on without
// leading zeros (CLI11 would read "010" as octal). Use with Option::transform.
CLI::Validator wholeNumber(std::int64_t min);

// "usage: NAME [--opt TYPE] ... POSITIONAL ...", or one such line per subcommand.
std::string usage(const CLI::App &app);

// Parses the command line into `app`. Nothing when the program should go on; otherwise the
// status to exit with: 0 after printing the help of the command that --help followed, 2 after
// printing "NAME: what is wrong" (or "NAME: COMMAND: what is wrong") and the usage on
// standard error: that of the subcommand named, or every one's when none was.
std::optional<int> parse(CLI::App &app, int argc, char **argv);

} // namespace args
