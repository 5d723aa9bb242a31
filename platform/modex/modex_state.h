// Read-only views of the Mode X layer for our tools, our tests and headless programs: the
// pages, the DAC, the retraces waited for, and observers called at each of them and at each
// text printed.
// <modex/frames.h> writes what they show as PNGs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace modex {

inline constexpr int kWidth = 320;                 // pixels in a row of a page
inline constexpr int kHeight = 200;                // rows of a page
inline constexpr int kPageSize = kWidth * kHeight; // pixels of a page
inline constexpr int kPages = 4;                   // pages of the mode
// One refresh of the VGA's 320x200 mode: 800 x 449 dots at 25.175 MHz (70.086 Hz).
inline constexpr double kRetracePeriod = 800.0 * 449.0 / 25175000.0;

using Page = std::array<std::uint8_t, kPageSize>; // palette indices, rows from the top
using Dac = std::array<std::uint8_t, 256 * 3>;    // six-bit levels, entry 0 red first

// What an observer learns at each retrace that the program waited for.
struct Retrace {
    std::int64_t waited; // retraces waited for before this one: its number, from 0
    double time;         // the retrace's time in seconds
    int displayPage;     // the page (0-3) shown from this retrace on
    const Page &page;    // its pixels
    const Dac &dac;      // the DAC at that moment
};

// Registers a routine run at every retrace the program waits for, after the picture is shown,
// with that retrace's picture (its page and DAC are the layer's own, valid during the call).
// Observers stay until reset(); they run in the order registered, on the program's thread.
void addRetraceObserver(std::function<void(const Retrace &)> observer);
// Registers a routine run at every TPRINT_STR call, after it has drawn, with the call's text:
// its characters up to maxChars or the first NUL, on the page or not (none for a null text).
// The view is valid during the call. Observers stay until reset(); they run in the order
// registered, on the program's thread.
void addTextObserver(std::function<void(std::string_view text)> observer);

// Page `n` (0-3), to read.
const Page &page(int n);
// Page `n` (0-3), to change directly, as a test sets up a picture.
Page &mutablePage(int n);
// The DAC as the program has set it: 256 entries of red, green and blue; all 0 at start and
// after SET_VGA_MODEX.
const Dac &dac();
// The page (0-3) shown: the last SET_DISPLAY_PAGE's; 0 at start and after SET_VGA_MODEX.
int displayPage();
// Number of retraces waited for so far.
std::int64_t retracesWaited();
// Puts the layer back as at program start (no mode set, pages and DAC zero, no retrace
// waited for, no observer of either kind). The host and its clock are left as they are.
void reset();

// The 8x8 font of TPRINT_STR: 8 rows per character, bit 7 the leftmost pixel.
const std::array<std::uint8_t, 8> &glyph(unsigned char code);

// The page through the DAC as 320 x 200 RGB bytes, each six-bit level shown as
// formats::eightBitLevel makes it: rgbOut holds 192,000 bytes, the caller's.
// `make bench`: 43.6 us a page.
void toRgb(const Page &page, const Dac &dac, std::uint8_t *rgbOut);

} // namespace modex
