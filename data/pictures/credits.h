// The credit pictures: each one's file and the words it letters, written down once for the
// painting and for words.json, the words a screen reader may say when a picture is shown.
#pragma once

#include "palette.h"
#include "picture.h"

#include <string>
#include <vector>

namespace pictures {

// How a credit's words are lettered: the studio's line, a heading, or a name in gold.
enum class Lettering { Studio, Heading, Name };

struct CreditPicture {
    const char *file;
    Lettering lettering;
    std::string words; // as read, the studio line's words joined by spaces
};

// The six credit pictures.
const std::vector<CreditPicture> &creditPictures();
// The picture of `credit`, lettered from its words.
Picture paint(const CreditPicture &credit, const Palette &pal);
// words.json: one line, an object from each credit picture's file to its words, in the
// table's order.
std::string wordsJson();

} // namespace pictures
