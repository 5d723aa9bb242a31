// The converters between our data files and PNG pictures, both ways, so that the intro's
// pictures, palettes, screen files and fonts can be made and changed with common image
// tools. A file turned into a PNG and back is the same file, byte for byte, also after an
// image editor has saved the PNG again in a table or a kind of its own.
#pragma once

#include <string>

namespace ruxtool {

struct ConvertOptions {
    std::string palette;  // --pal: the palette file; "" for the show's beside the sprite
    long frames = 1;      // --frames: frames side by side
    bool heading = false; // --heading: every opaque pixel becomes colour 1
    bool dither = false;  // --dither: a screen's colours cut to 255 by error diffusion
};

// Each returns the exit status: 0 when OUT was written, 1 after one line on standard error
// that names the file and what is wrong; what is worth a word but no refusal is one line
// there too, and OUT is written. None writes OUT over a file it reads.

// The sprite's frames side by side as an indexed PNG in the palette, colour 0 transparent.
int spriteToPng(const std::string &in, const std::string &out, const ConvertOptions &o);
// A PNG as a sprite of equal-width frames: an indexed PNG whose table is the palette's on
// every index it uses index for index, any other picture mapped to the palette's nearest
// colours (pixels under half opaque to 0).
int pngToSprite(const std::string &in, const std::string &out, const ConvertOptions &o);
// The palette as a 16 x 16 swatch of its entries, each 16 pixels square; the squares past a
// short palette's colours are transparent.
int paletteToPng(const std::string &in, const std::string &out);
// A swatch's colours cell by cell up to its first blank cell, else an indexed PNG's colour
// table, else the picture's colours (cut to 256 by a median cut), as a palette file.
int pngToPalette(const std::string &in, const std::string &out);
// A screen file as a 320 x 200 indexed PNG in its own colours.
int screenToPng(const std::string &in, const std::string &out);
// A 320 x 200 PNG as a screen file: an indexed one index for index, any other in its own
// colours, cut to 255 by a median cut (dithered with --dither) when they are more.
int pngToScreen(const std::string &in, const std::string &out, const ConvertOptions &o);
// A font's 256 cells as a grid of 16 x 16 cells, in the font's colours 9-14 (the rest from
// --pal, or black), colour 0 transparent.
int fontToPng(const std::string &in, const std::string &out, const ConvertOptions &o);
// An indexed PNG of 16 x 16 cells as a font, its colours 9-14 from the PNG's table.
int pngToFont(const std::string &in, const std::string &out);

} // namespace ruxtool
