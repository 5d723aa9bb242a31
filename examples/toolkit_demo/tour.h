// How the tour moves from scene to scene: in the window a key ends each scene and Esc the
// tour; headless each scene runs a fixed number of frames and leaves a PNG of the screen.
#pragma once

#include <string>

namespace demo {

class Tour {
  public:
    // `pngDir` empty: the window's tour. Otherwise headless, with the PNGs going there.
    explicit Tour(std::string pngDir) : pngDir_(std::move(pngDir)) {}

    // One frame of an animated scene is about to be drawn: true while the scene goes on, in
    // the window until a key is pressed, headless for `frames` frames. The scene's own
    // drawing waits for the retrace (Send, Cycle).
    bool running(int frames);
    // The scene is over: headless, the screen goes into NN_name.png; in the window, the
    // picture stays until a key is pressed (unless a key has just ended an animation).
    // False when the tour ends here: Esc, or a PNG that cannot be written.
    bool done(const char *name);
    // What went wrong, when done() ended the tour on a failure ("" after Esc).
    const std::string &failure() const { return failure_; }

  private:
    bool headless() const { return !pngDir_.empty(); }

    std::string pngDir_;
    int scene_ = 0;    // scenes done so far, for the PNGs' numbers
    int frame_ = 0;    // frames of the running animation
    int keyEnded_ = 0; // the key that ended the running animation, if one did
    std::string failure_;
};

} // namespace demo
