// Where a program's own line on standard error starts when the system's text on standard
// output goes to the same place: the toolkit's and the sound start-up's fatal messages end
// without a line break, and a line after them on one terminal or in one file would run on.
#pragma once

namespace streams {

// Puts standard output through a stream that hands every byte on at once, unchanged, to the
// C library's own (which keeps its buffering) and remembers the last one. The first thing in
// main, before anything is written; once only.
void watchStandardOutput();

// True when standard output and standard error are one output: the same terminal, or the
// same file or pipe.
bool oneOutput();

// Flushes standard output and, when it and standard error are one output and the last byte
// written to standard output is not a line break, writes one on standard error: what the
// program writes there next begins a line. Standard output then counts as at a line's start.
void beginLine();

} // namespace streams
