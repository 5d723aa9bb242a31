/*
 * Keeps one table tying each credit picture's file name to its lettering style and words; paint
 * picks the drawing routine by an entry's style, and wordsJson lists the table's words by file
 * name.
 */
#include "credits.h"

#include "lettering.h"

#include <SHOWFILE.H>
#include <nlohmann/json.hpp>

namespace pictures {

const std::vector<CreditPicture> &creditPictures() {
    static const std::vector<CreditPicture> table = {
        {ShowFiles[ProdFile].Name, Lettering::Studio, studioWords()},
        {ShowFiles[GameByFile].Name, Lettering::Heading, "GAME BY"},
        {ShowFiles[HartoFile].Name, Lettering::Name, "HARTO"},
        // Duvan's picture loses its first pixels (294) when it is loaded: its letters start
        // below them.
        {ShowFiles[DuvanFile].Name, Lettering::Name, "DUVAN"},
        {ShowFiles[ArtByFile].Name, Lettering::Heading, "ART BY"},
        {ShowFiles[MusicByFile].Name, Lettering::Heading, "MUSIC BY"},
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
    nlohmann::ordered_json words = nlohmann::ordered_json::object();
    // ordered_json keeps the table's order, where plain json would sort the keys. A file name
    // listed twice would give one key, holding the later words.
    for (const CreditPicture &c : creditPictures()) words[c.file] = c.words;
    return words.dump() + "\n";
}

} // namespace pictures
