// The toolkit's INPUT module: bitmap fonts and formatted text on the active page, keyboard
// input that never waits, and the fatal-error exit.
#ifndef NEWTOOLS_INPUT_H
#define NEWTOOLS_INPUT_H

// Key codes of GetKey: 0 no key, 1-255 a character code, 256 + scan code otherwise.
#define KEY_UP 328    // the Up arrow: 256 + its scan code 72
#define KEY_LEFT 331  // the Left arrow: 256 + its scan code 75
#define KEY_RIGHT 333 // the Right arrow: 256 + its scan code 77
#define KEY_DOWN 336  // the Down arrow: 256 + its scan code 80

// Loads a font file (SizeX, SizeY, 256 glyph cells, six colours) into a new font buffer that
// keeps only the glyphs with pixels, and sets palette entries 9-14 from it. A file that
// cannot be opened, is short or has a bad cell size, or no memory, ends the program
// through Error. The caller owns the buffer (new[]): delete[] it when no text is drawn any
// more. Its first two bytes are the cell's width and height.
unsigned char *LoadFont(const char *FileName);
// Draws character l at (X, Y), colour 0 transparent; a blank character draws nothing.
void PutChar(const unsigned char *Buf, unsigned char l, int X, int Y);
// Draws String's characters left to right from (X, Y), each one cell width on from the last.
void Write_PutString(const unsigned char *FB, int X, int Y, const char *String);
// Formats fmt (as printf does, cut to 139 characters) and draws it with its left edge at X
// (Justify 0 or any other value), centred on X (1) or ending just left of X (2); Y is the
// top row of the cells. Nothing is allocated. `make bench`: 1.32 us for a line of 41
// characters in the demo's font.
[[gnu::format(printf, 5, 6)]] void Write(const unsigned char *FontBuf, int Justify, int X, int Y,
                                         const char *fmt, ...);

// Removes at most one key from the keyboard buffer and returns its key code (0: none).
// Never waits; a program waiting for a key calls it once a retrace (SYNC_DISPLAY). A
// headless program has no keyboard: 0 always.
int GetKey(void);
// Removes every waiting key.
void Flush(void);
// Removes at most one key and returns its movement code: Left 1, Up 2, Right 3, Down 4,
// Space 5, Enter 6, any other key its key code, 0 when no key waits.
int Read(void);
// Returns to text mode, prints Message as it stands and ends the program through FatalExit,
// naming no file.
[[noreturn]] void Error(const char *Message);
// Error for the file that LoadSPR or LoadFont could not load: the same message and end, with
// FileName given to the program's error handler.
[[noreturn]] void LoadError(const char *FileName, const char *Message);
// Sets the program's error handler; null (as at start) sets none. The fatal exits call it
// after their message, before the program ends, with the file that could not be loaded (null
// for an error outside a load). When it returns the program ends with status 255 and its
// atexit routines run; a handler may throw instead, to unwind from the fatal exit.
void SetErrorHandler(void (*Handler)(const char *FileName));
// The last step of a fatal exit, after its message: calls the error handler with FileName,
// then ends the program with status 255.
[[noreturn]] void FatalExit(const char *FileName);

#ifdef RUX_FUZZ_BUILD
// In the fuzz build the final exit of FatalExit unwinds as this exception instead.
struct ToolkitExit {
    int status;
};
#endif

#endif
