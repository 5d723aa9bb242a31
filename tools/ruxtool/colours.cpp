// Colour tables and the nearest entry.
#include "colours.h"

#include <SHOWFILE.H>

namespace ruxtool {

std::vector<formats::Rgb8> tableOf(std::span<const formats::Rgb> colours, std::size_t entries) {
    std::vector<formats::Rgb8> table(entries);
    // Stops at the shorter of the two: surplus colours are dropped, and unreached entries keep the
    // zeros the vector was made with.
    for (std::size_t i = 0; i < entries && i < colours.size(); ++i)
        table[i] = {formats::eightBitLevel(colours[i].r), formats::eightBitLevel(colours[i].g),
                    formats::eightBitLevel(colours[i].b)};
    return table;
}

formats::Rgb sixBit(const formats::Rgb8 &c) {
    return {formats::sixBitLevel(c.r), formats::sixBitLevel(c.g), formats::sixBitLevel(c.b)};
}

bool reservedEntry(std::size_t entry) {
    // Colour 0 is tested apart from the colours the show sets.
    return entry == ClearColour || ShowSetsColour(static_cast<int>(entry));
}

int nearestEntry(std::span<const formats::Rgb> colours, const formats::Rgb &c) {
    int best = -1;
    int bestDistance = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (reservedEntry(i)) continue;
        // The subtraction is done in int, so a darker entry gives a negative difference that
        // squares correctly.
        const int dr = colours[i].r - c.r, dg = colours[i].g - c.g, db = colours[i].b - c.b;
        const int d = dr * dr + dg * dg + db * db;
        // The first unreserved entry is taken at any distance. After it, only a strictly smaller
        // one wins: with distances 4, 4, the earlier stays.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

} // namespace ruxtool
