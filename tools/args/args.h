// The command-line conventions shared by ruxrender and ruxtool, on top of CLI11: usage lines
// built from the parser's own options, one short line for each wrong argument, exit status 2
// for a wrong command line and 0 after --help or --version; help texts that help2man makes
// the man pages of (docs/man/).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace args {

// Gives `app` our help and version flags (--help, --version: "NAME VERSION") and our help's
// layout: descriptions wrapped at 80 columns in the column after the options, and for a
// program with commands, under "Commands:", each command's usage line, what it does and its
// options. Call before adding options.
void setUp(CLI::App &app);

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
