// A look at the pictures as the intro shows them: one 320x200 frame composed from the
// files in a data folder, written as a PNG scaled three times (or a part of it, enlarged).
#pragma once

#include <string>

namespace pictures {

struct PreviewFrame {
    int frame = 0;         // frames since the show began: the sky's scroll and water's phases
    int scene = 0;         // 0 sky and water alone, 1-4 the credits of patterns 1-4
    int headingLevel = 63; // the grey level of colour 1
    // The region of the frame to show, enlarged to 960 pixels across.
    int cropX = 0, cropY = 0, cropW = 320, cropH = 200;
};

// Composes the frame from "intro2.pal" and the sprite files in `dataDir` and writes
// `pngPath`. Returns false, with a message on stderr, when a file is missing or unwritable.
bool writePreview(const std::string &dataDir, const PreviewFrame &what, const std::string &pngPath);

} // namespace pictures
