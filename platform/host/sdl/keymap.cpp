// The US keyboard as the BIOS reports it: each key's scan code and its character codes
// plain, with Shift, and with Ctrl. Alt gives the scan code with character code 0.
#include <host/sdl/keymap.h>

namespace host::sdl {
namespace {

struct Key {
    SDL_Scancode sc;
    unsigned char scan;
    unsigned char plain, shift, ctrl;
};

// Character keys and the keys with fixed character codes.
constexpr Key kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, 27, 27, 27},
    {SDL_SCANCODE_1, 0x02, '1', '!', 0},
    {SDL_SCANCODE_2, 0x03, '2', '@', 0},
    {SDL_SCANCODE_3, 0x04, '3', '#', 0},
    {SDL_SCANCODE_4, 0x05, '4', '$', 0},
    {SDL_SCANCODE_5, 0x06, '5', '%', 0},
    {SDL_SCANCODE_6, 0x07, '6', '^', 30},
    {SDL_SCANCODE_7, 0x08, '7', '&', 0},
    {SDL_SCANCODE_8, 0x09, '8', '*', 0},
    {SDL_SCANCODE_9, 0x0A, '9', '(', 0},
    {SDL_SCANCODE_0, 0x0B, '0', ')', 0},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_', 31},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+', 0},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 8, 8, 127},
    {SDL_SCANCODE_TAB, 0x0F, 9, 0, 0},
    {SDL_SCANCODE_Q, 0x10, 'q', 'Q', 17},
    {SDL_SCANCODE_W, 0x11, 'w', 'W', 23},
    {SDL_SCANCODE_E, 0x12, 'e', 'E', 5},
    {SDL_SCANCODE_R, 0x13, 'r', 'R', 18},
    {SDL_SCANCODE_T, 0x14, 't', 'T', 20},
    {SDL_SCANCODE_Y, 0x15, 'y', 'Y', 25},
    {SDL_SCANCODE_U, 0x16, 'u', 'U', 21},
    {SDL_SCANCODE_I, 0x17, 'i', 'I', 9},
    {SDL_SCANCODE_O, 0x18, 'o', 'O', 15},
    {SDL_SCANCODE_P, 0x19, 'p', 'P', 16},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{', 27},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}', 29},
    {SDL_SCANCODE_RETURN, 0x1C, 13, 13, 10},
    {SDL_SCANCODE_A, 0x1E, 'a', 'A', 1},
    {SDL_SCANCODE_S, 0x1F, 's', 'S', 19},
    {SDL_SCANCODE_D, 0x20, 'd', 'D', 4},
    {SDL_SCANCODE_F, 0x21, 'f', 'F', 6},
    {SDL_SCANCODE_G, 0x22, 'g', 'G', 7},
    {SDL_SCANCODE_H, 0x23, 'h', 'H', 8},
    {SDL_SCANCODE_J, 0x24, 'j', 'J', 10},
    {SDL_SCANCODE_K, 0x25, 'k', 'K', 11},
    {SDL_SCANCODE_L, 0x26, 'l', 'L', 12},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':', 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"', 0},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~', 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|', 28},
    {SDL_SCANCODE_Z, 0x2C, 'z', 'Z', 26},
    {SDL_SCANCODE_X, 0x2D, 'x', 'X', 24},
    {SDL_SCANCODE_C, 0x2E, 'c', 'C', 3},
    {SDL_SCANCODE_V, 0x2F, 'v', 'V', 22},
    {SDL_SCANCODE_B, 0x30, 'b', 'B', 2},
    {SDL_SCANCODE_N, 0x31, 'n', 'N', 14},
    {SDL_SCANCODE_M, 0x32, 'm', 'M', 13},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<', 0},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>', 0},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?', 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', '*', 0},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' ', ' '},
    {SDL_SCANCODE_KP_MINUS, 0x4A, '-', '-', 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E, '+', '+', 0},
    {SDL_SCANCODE_KP_ENTER, 0x1C, 13, 13, 10},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, '/', '/', 0},
};

// Keys without a character code: cursor block, keypad without Num Lock, function keys.
struct Special {
    SDL_Scancode sc;
    unsigned char scan;
};
constexpr Special kSpecial[] = {
    {SDL_SCANCODE_HOME, 0x47},   {SDL_SCANCODE_UP, 0x48},       {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_LEFT, 0x4B},   {SDL_SCANCODE_RIGHT, 0x4D},    {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50},   {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53}, {SDL_SCANCODE_KP_7, 0x47},     {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},   {SDL_SCANCODE_KP_4, 0x4B},     {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},   {SDL_SCANCODE_KP_1, 0x4F},     {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},   {SDL_SCANCODE_KP_0, 0x52},     {SDL_SCANCODE_KP_PERIOD, 0x53},
};

// Keypad digits give their characters while Num Lock is on.
constexpr char kKeypadChars[] = "789456123";

unsigned short word(unsigned scan, unsigned ch) {
    return static_cast<unsigned short>((scan << 8) | (ch & 0xFF));
}

} // namespace

std::optional<unsigned short> keyWord(SDL_Scancode sc, Uint16 mod) {
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    const bool caps = mod & KMOD_CAPS, num = mod & KMOD_NUM;

    if (sc == SDL_SCANCODE_PAUSE && ctrl) return 0; // Ctrl+Break
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        unsigned n = sc - SDL_SCANCODE_F1;
        unsigned base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        return word(base + n, 0);
    }
    if (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) {
        unsigned n = sc - SDL_SCANCODE_F11;
        unsigned base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
        return word(base + n, 0);
    }
    for (const Special &k : kSpecial) {
        if (k.sc != sc) continue;
        bool keypad = sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_PERIOD;
        if (keypad && num && !shift && !alt) {
            char ch = sc == SDL_SCANCODE_KP_0 ? '0'
                      : sc == SDL_SCANCODE_KP_PERIOD
                          ? '.'
                          : kKeypadChars[(k.scan - 0x47) / 4 * 3 + (k.scan - 0x47) % 4];
            return word(k.scan, static_cast<unsigned char>(ch));
        }
        return word(k.scan, 0);
    }
    for (const Key &k : kKeys) {
        if (k.sc != sc) continue;
        if (alt) return word(k.scan, 0);
        if (ctrl) return word(k.scan, k.ctrl);
        bool letter = k.plain >= 'a' && k.plain <= 'z';
        bool upper = letter ? (shift != caps) : shift;
        return word(k.scan, upper ? k.shift : k.plain);
    }
    return std::nullopt;
}

} // namespace host::sdl
