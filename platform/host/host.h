// What a machine offers the layers above it: a clock, an input pump feeding the keyboard
// buffer, a video sink that shows a page at a retrace, and an audio sink. Exactly one host
// is installed at start and owned here; a program that installs none runs headless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

// The clock shared by the retrace and the sound: seconds since the host started.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the host started.
    virtual double now() const = 0;
    // Returns at time `t` (at once when it has passed): a real clock sleeps, a virtual clock
    // jumps there.
    virtual void sleepUntil(double t) = 0;
    // The machine's timer interrupt: calls `tick` every `period` seconds of this clock, the
    // first time `period` after now. A virtual clock makes the calls that fall due while it
    // jumps, each at its own moment and in time order; a real clock makes them on a thread
    // of its own. Returns the timer's number. A tick must not add or remove timers.
    virtual int addTimer(double period, std::function<void()> tick) = 0;
    // Stops timer `id`: once this returns its tick is not running and never runs again.
    virtual void removeTimer(int id) = 0;
};

// Key words as the PC keyboard delivers them: scan code high, character code low.
using KeySink = std::function<void(std::uint16_t)>;

// The keyboard: moves the keys pressed since the last call into `sink`.
class Input {
  public:
    virtual ~Input() = default;
    // Hands every key pressed since the last call to `sink`, in order.
    virtual void poll(const KeySink &sink) = 0;
};

// One picture as the display adapter scans it out: 8-bit indices through six-bit levels.
struct Picture {
    const std::uint8_t *pixels; // width x height palette indices, row after row
    int width;                  // pixels in a row
    int height;                 // rows
    const std::uint8_t *dac;    // 256 x 3 six-bit levels, entry 0 red first
};

// The screen: shows the picture of each retrace the program waits for, and gives way to the
// text mode.
class Video {
  public:
    virtual ~Video() = default;
    // Shows `picture` from retrace number `retrace` on, whose moment on the clock is `at` (the
    // clock has just reached it).
    virtual void show(const Picture &picture, std::int64_t retrace, double at) = 0;
    // The text mode was set: the graphics picture goes (a window closes).
    virtual void textMode() = 0;
};

// The format of mixed sound: frames of `channels` samples of `sampleBytes` bytes each
// (1: unsigned 8-bit, 2: signed 16-bit little-endian), `rate` frames a second.
struct AudioFormat {
    int rate = 0;        // frames a second
    int sampleBytes = 0; // 1 or 2
    int channels = 0;    // 1 mono, 2 stereo
    // Bytes of one frame: a sample for each channel (4 in 16-bit stereo).
    int frameBytes() const { return sampleBytes * channels; }
    // Whether it is a format an output plays: a rate, 1 or 2 bytes a sample, 1 or 2 channels.
    bool valid() const {
        return rate > 0 && (sampleBytes == 1 || sampleBytes == 2) &&
               (channels == 1 || channels == 2);
    }
};

// Seconds of sound an output holds beyond the way out it reports, so that a writer that
// writes in steps (the player's routine: 10 ms) is never late for the device.
inline constexpr double kWriterMargin = 0.02;

// The sound output: a device that plays the mixed sound written to it, in order, at its own
// pace, and answers where it stands by its own count. No answer changes it; each may be read
// from any thread.
class SoundDevice {
  public:
    virtual ~SoundDevice() = default;
    // Whether the machine has an output to open; asks without opening one.
    virtual bool available() = 0;
    // Opens the output in `format`; false when there is no output to open.
    virtual bool open(const AudioFormat &format) = 0;
    // Stops the output; what it holds is dropped. Opening again is allowed.
    virtual void close() = 0;
    // Takes up to `frames` frames of mixed sound in the open format, to be played after what
    // it already holds, as many as its room allows; returns how many it took. Never waits.
    virtual std::size_t write(const void *data, std::size_t frames) = 0;
    // The frame being heard now: every frame taken before it has left the speakers. Counts
    // from the first frame taken since the open; below 0 while the device still plays what
    // it held before the first (-N: the first is heard N frames from now).
    virtual std::int64_t heard() const = 0;
    // Frames taken and not yet heard, and those still to play before the first.
    virtual std::int64_t queued() const = 0;
    // Frames it takes now without holding more than its buffer.
    virtual std::int64_t room() const = 0;
    // Whether the frame heard moves on now: false before the device has started, while it is
    // paused, suspended or has run dry, and once it has gone.
    virtual bool playing() const = 0;
    // Frames to keep queued ahead of the frame heard, so that the device never runs dry
    // between two writes; the lead of silence to write ahead of the first sound.
    virtual std::int64_t startLead() const = 0;
    // Why it is not available, refused the open or went away, in its own words; empty when
    // nothing failed.
    virtual std::string failure() const { return {}; }
};

// A machine: one of each.
class Host {
  public:
    virtual ~Host() = default;
    // The clock that the Mode X layer waits for retraces on and the sound kit's timers tick by.
    virtual Clock &clock() = 0;
    // The keyboard that the DOS layer polls for the key words of its keyboard buffer.
    virtual Input &input() = 0;
    // The screen that the Mode X layer shows each retrace's picture on; the DOS layer puts it
    // in text mode.
    virtual Video &video() = 0;
    // The sound output that the sound kit's detection looks for and its mixer writes to.
    virtual SoundDevice &audio() = 0;
    // Whether its text screen is the terminal the program was started from, so that
    // clearing the text screen clears that terminal: true only for a host whose graphics
    // go elsewhere (a window) and whose text mode is the terminal.
    virtual bool textScreenIsTerminal() const { return false; }
};

// Installs `h` as the machine for the rest of the program, replacing (and destroying) the
// one before it; the layer owns it from then on; null installs a fresh headless one. Done once
// at start, before SET_VGA_MODEX; tests install a fresh one for each case.
void install(std::unique_ptr<Host> h);
// The installed host; a headless one until one has been installed.
Host &current();

} // namespace host
