// The moments a preview picks out of a run: the first picture drawn at a position of the
// music (--at) and each picture in which a credit or heading comes or goes (--credits), with
// a contact sheet of those.
#pragma once

#include <formats/png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ruxrender {

// A position of the music: a pattern number and a row; -1 each before the player starts.
struct Position {
    int pattern = -1;
    int row = -1;
    bool operator==(const Position &) const = default;
};

// The highest pattern number and row a module can have.
inline constexpr int kLastPattern = 254, kLastRow = 63;

// "PATTERN:ROW" as --at takes it ("2:0", "2:00"), or nothing when it is not one.
std::optional<Position> parsePosition(const std::string &text);
// "" when parsePosition takes `text`, otherwise what is wrong with it.
std::string positionFault(const std::string &text);
// "2:00": the pattern, then the row in two digits, as a tracker shows it.
std::string positionText(Position p);

// Which position each retrace's picture was drawn at. The headless clock moves only in the
// waits, so a frame is drawn at the position the music had at the retrace before it. The
// player starts between two retraces, before the frame loop's first frame: that frame is
// drawn at the player's first position, which the retrace after it reads.
class DrawnPositions {
  public:
    // The music read `now` at this retrace; the position its picture was drawn at.
    Position see(Position now);

  private:
    Position before_;
};

// A retrace whose picture shows other credits than the one before: the entries of the
// credits table (CREDITS.H) that came and went.
struct CreditChange {
    std::int64_t frame = 0;
    Position at;
    std::vector<int> came, went;
};
// Each file that came, "+" and its name, then each that went, "-" and its name.
std::string changeText(const CreditChange &change);

// Follows the credits from picture to picture.
class CreditWatch {
  public:
    // The picture of retrace `frame`, drawn at `drawn`: the change it shows, if any.
    std::optional<CreditChange> see(std::int64_t frame, Position drawn);

  private:
    std::vector<int> shown_;
};

// A credit change with its picture, 320 x 200 RGB.
struct Shot {
    CreditChange change;
    std::vector<std::uint8_t> rgb;
};
// The pictures side by side, four in a row, each labelled below with its frame, position
// and change in the show's own 8 x 8 font.
formats::RgbImage contactSheet(const std::vector<Shot> &shots);

} // namespace ruxrender
