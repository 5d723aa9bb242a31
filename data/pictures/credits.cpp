/*
 * One table drives both the painting and the JSON text: paint chooses the lettering routine by a
 * row's kind, and wordsJson walks the rows for their files and words.
 */
#include "credits.h"

#include "lettering.h"

#include <nlohmann/json.hpp>

namespace pictures {

const std::vector<CreditPicture> &creditPictures() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<CreditPicture> table = {
        {"prod.spr", Lettering::Studio, studioWords()},
        {"gameby.spr", Lettering::Heading, "GAME BY"},
        {"harto.spr", Lettering::Name, "HARTO"},
        // "vorlan.spr" loses its first 294 pixels when it is loaded: its letters start below
        // them.
        {"vorlan.spr", Lettering::Name, "DUVAN"},
        {"artby.spr", Lettering::Heading, "ART BY"},
        {"musicby.spr", Lettering::Heading, "MUSIC BY"},
    };
    return table;
}

Picture paint(const CreditPicture &credit, const Palette &pal) {
    switch (credit.lettering) {
    case Lettering::Studio:
        return makeStudioLine();
    case Lettering::Heading:
        return makeHeading(credit.words);
    case Lettering::Name:
        return makeName(pal, credit.words, 3);
    }
    return {};
}

std::string wordsJson() {
    // The ordered variant keeps insertion order; the plain json object would sort the files by
    // name.
    nlohmann::ordered_json words = nlohmann::ordered_json::object();
    for (const CreditPicture &c : creditPictures()) words[c.file] = c.words;
    return words.dump() + "\n";
}

} // namespace pictures
