// The toolkit's INPUT module: keyboard input that never waits, and the fatal-error exit.
// (Bitmap fonts and formatted text belong here too.)
#ifndef NEWTOOLS_INPUT_H
#define NEWTOOLS_INPUT_H

// Key codes of GetKey: 0 no key, 1-255 a character code, 256 + scan code otherwise.
#define KEY_UP 328
#define KEY_LEFT 331
#define KEY_RIGHT 333
#define KEY_DOWN 336

// Removes at most one key from the keyboard buffer and returns its key code (0: none).
int GetKey(void);
// Removes every waiting key.
void Flush(void);
// Removes at most one key and returns its movement code: Left 1, Up 2, Right 3, Down 4,
// Space 5, Enter 6, any other key its key code, 0 when no key waits.
int Read(void);
// Returns to text mode, prints Message as it stands and ends the program with status 255.
[[noreturn]] void Error(const char *Message);

#ifdef RUX_FUZZ_BUILD
// In the fuzz build the final exit of Error unwinds as this exception instead.
struct ToolkitExit {
    int status;
};
#endif

#endif
