// An eight-bit picture as the generator paints it, and the one-frame sprite file it is
// stored in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // width * height indices, row after row

    Picture() = default;
    Picture(int w, int h, std::uint8_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    std::uint8_t &at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Writes a one-frame sprite file.
bool writeSprite(const Picture &pic, const std::string &path);

} // namespace pictures
