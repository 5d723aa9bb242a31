// Credit pixels that stay on screen where the credit is no longer drawn, found by the show
// itself: ruxrender runs over the folder as it is and over copies in which one credit's
// picture is all colour 0 (transparent), and the frames whose pages differ after that
// credit's draws have ended hold what it left behind.
#pragma once

#include "folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datacheck {

// The frames after a credit's last draw in which its pixels may still show without being
// left behind: the page drawn last is shown one frame late, and the credits routine reads
// the music's position a moment before the trace does.
inline constexpr int kDrawSlack = 2;

// One stretch of frames in which pixels of a credit stay on screen.
struct Leftover {
    std::string file;
    int pattern = 0;                 // the pattern whose draw of the credit came last
    std::int64_t from = 0, to = 0;   // the first and the last frame of the stretch
    double fromTime = 0, toTime = 0; // the times of those frames in the show, in seconds
    double seconds = 0;              // how long the stretch lasts
    bool toTheEnd = false;           // it lasts until the show's last frame
    // The screen rows and columns the pixels cover in frame `from`, and how many they are.
    int top = 0, bottom = 0, left = 0, right = 0;
    std::size_t pixels = 0;
    // The picture's own rows and columns there, as the last draw placed it; -1 when the
    // pixels reach outside that draw.
    int pictureTop = -1, pictureBottom = -1, pictureLeft = -1, pictureRight = -1;
};

struct LeftoverSearch {
    std::vector<Leftover> found;
    std::string problem; // why the show could not be run and compared, or ""
};

// Runs `ruxrender` over `folder`, as it is and without each of the credit files `files`
// (each one's picture must have been read), and tells the stretches in which they stay.
LeftoverSearch findLeftovers(const std::string &ruxrender, const Folder &folder,
                             const std::vector<std::string> &files);

// "rows 150-164, columns 110-209 of the screen (1500 pixels; its rows 65-79, columns 0-99 as
// drawn in pattern 2) stay on screen after its draw in pattern 2 ends: frames 1441-1615
// (2.50 s, from 20.57 s to 23.06 s)".
std::string describe(const Leftover &l);

} // namespace datacheck
