// Host key presses as PC key words.
#include <host/sdl/keymap.h>

#include <gtest/gtest.h>

namespace {

struct Case {
    SDL_Scancode sc;
    Uint16 mod;
    int word; // -1: not buffered
};

class KeyWords : public testing::TestWithParam<Case> {};

TEST_P(KeyWords, MatchThePcKeyboard) {
    Case c = GetParam();
    auto w = host::sdl::keyWord(c.sc, c.mod);
    if (c.word < 0)
        EXPECT_FALSE(w.has_value());
    else {
        ASSERT_TRUE(w.has_value());
        EXPECT_EQ(*w, c.word) << std::hex << *w;
    }
}

INSTANTIATE_TEST_SUITE_P(
    UsKeyboard, KeyWords,
    testing::Values(Case{SDL_SCANCODE_ESCAPE, 0, 0x011B}, Case{SDL_SCANCODE_RETURN, 0, 0x1C0D},
                    Case{SDL_SCANCODE_SPACE, 0, 0x3920}, Case{SDL_SCANCODE_UP, 0, 0x4800},
                    Case{SDL_SCANCODE_LEFT, 0, 0x4B00}, Case{SDL_SCANCODE_RIGHT, 0, 0x4D00},
                    Case{SDL_SCANCODE_DOWN, 0, 0x5000}, Case{SDL_SCANCODE_A, 0, 0x1E61},
                    Case{SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
                    Case{SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
                    Case{SDL_SCANCODE_A, KMOD_LCTRL, 0x1E01},
                    Case{SDL_SCANCODE_A, KMOD_LALT, 0x1E00}, Case{SDL_SCANCODE_1, 0, 0x0231},
                    Case{SDL_SCANCODE_1, KMOD_RSHIFT, 0x0221}, Case{SDL_SCANCODE_0, 0, 0x0B30},
                    Case{SDL_SCANCODE_F1, 0, 0x3B00}, Case{SDL_SCANCODE_F10, 0, 0x4400},
                    Case{SDL_SCANCODE_PAUSE, KMOD_LCTRL, 0},
                    Case{SDL_SCANCODE_KP_8, KMOD_NUM, 0x4838}, Case{SDL_SCANCODE_KP_8, 0, 0x4800},
                    Case{SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, -1}));

} // namespace
