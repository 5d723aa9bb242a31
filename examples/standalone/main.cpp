// bounce: a ball bouncing over rings of cycling colours under a line of text in a bitmap
// font, in a window until a key is pressed. `bounce --headless DIR` runs without a window
// and writes four PNGs of the screen into DIR. The ball and the font are the toolkit demo's
// files in the installed data folder, RUXINTRO_DATA. C++17, like a user's program may be.
#include <ACTOR.H>
#include <COLORMP.H>
#include <INPUT.H>
#include <MUNDANE.H>
#include <SCREEN.H>

#include <modex/frames.h>
#include <host/host.h>
#include <host/sdl/sdl_host.h>
#include <modex/modex.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int kRingFirst = 16, kRingColours = 80;  // the rainbow that Cycle turns
constexpr int kBallFirst = 101, kBallColours = 40; // the colours demo.spr paints with
constexpr int kFrames = 80, kPngEvery = 20;        // headless: frames run, and PNGs
constexpr int kClipRight = 319, kClipBottom = 192; // Draw clips there

void setColours() {
    for (int i = 0; i < kRingColours; ++i) {
        const double h = i * 6.283185307179586 / kRingColours;
        auto level = [h](double phase) {
            return static_cast<unsigned char>(31.5 + 31.5 * std::cos(h - phase));
        };
        SetColor(static_cast<unsigned char>(kRingFirst + i), level(0), level(2.094), level(4.189));
    }
    for (int i = 0; i < kBallColours; ++i) // dark red to pale yellow
        SetColor(static_cast<unsigned char>(kBallFirst + i), static_cast<unsigned char>(24 + i),
                 static_cast<unsigned char>(i * 63 / (kBallColours - 1)),
                 static_cast<unsigned char>(i * 40 / (kBallColours - 1)));
}

// The background page (3), which CopyBG puts under every frame: the rings and the caption.
void drawBackground(const unsigned char *font) {
    SET_ACTIVE_PAGE(3);
    unsigned char row[320];
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            row[x] = static_cast<unsigned char>(
                kRingFirst +
                static_cast<int>(std::hypot(x - 160, (y - 100) * 1.2) / 2) % kRingColours);
        DRAW_BITMAP(row, 0, y, 320, 1);
    }
    SolidRect(60, 170, 259, 194, 14, 0);
    Write(font, 1, 160, 176, "Any key ends the bounce");
}

// The screen as shown, through the palette, into DIR/bounce_N.png.
bool savePng(const std::string &dir, int n) {
    const std::string file = dir + "/bounce_" + std::to_string(n) + ".png";
    if (modex::writeShownPng(file)) return true;
    std::fprintf(stderr, "bounce: cannot write %s\n", file.c_str());
    return false;
}

} // namespace

int main(int argc, char **argv) {
    const bool headless = argc == 3 && std::strcmp(argv[1], "--headless") == 0;
    if (!headless && argc != 1) {
        std::fprintf(stderr, "usage: bounce [--headless DIR]\n");
        return 2;
    }
    if (headless) { // no host is installed: the headless one is used
        std::error_code ec;
        std::filesystem::create_directories(argv[2], ec);
    } else {
        std::string reason;
        auto window = host::sdl::open(reason); // null without a display, with the reason
        if (!window) {
            std::fprintf(stderr, "bounce: %s\n", reason.c_str());
            return 1;
        }
        host::install(std::move(window));
    }

    SET_VGA_MODEX(0, 320, 200, 4);
    const std::string data = RUXINTRO_DATA;
    unsigned char *font = LoadFont((data + "/demo.fnt").c_str()); // sets colours 9-14
    SpriteType ball{};
    LoadSPR((data + "/demo.spr").c_str(), 4, 0, &ball);
    setColours();
    drawBackground(font);

    // Page 0 drawn while page 1 is shown, as Send expects.
    SET_ACTIVE_PAGE(0);
    SET_DISPLAY_PAGE(1);
    int dx = 3, dy = 2, status = 0;
    for (int frame = 0; headless ? frame < kFrames : GetKey() == 0; ++frame) {
        if (ball.X + dx < 0 || ball.X + dx + ball.SizeX > kClipRight) dx = -dx;
        if (ball.Y + dy < 0 || ball.Y + dy + ball.SizeY > kClipBottom) dy = -dy;
        ball.X = static_cast<short>(ball.X + dx);
        ball.Y = static_cast<short>(ball.Y + dy);
        ball.CurFrame = static_cast<signed char>(frame / 6 % 4);
        CopyBG(GET_ACTIVE_PAGE());
        Draw(&ball);
        Send();
        Cycle(kRingFirst, kRingFirst + kRingColours - 1, 1);
        if (headless && frame % kPngEvery == 0 && !savePng(argv[2], frame / kPngEvery)) {
            status = 1;
            break;
        }
    }

    // The font buffer and the sprite's frames are the program's to give back.
    delete[] font;
    delete[] ball.Data;
    delete[] ball.ClipData;
    return status;
}
