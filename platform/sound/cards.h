// The sound cards the kit knows, in one table: what each card's detection puts in its record,
// which detection finds it, and the word that names it to our tools (ruxrender --card).
#pragma once

#include <formats/view.h>
#include <sound/detect.h>

#include <cstdint>

namespace sound {

// One kind of card.
struct CardKind {
    int id;                        // SOUNDCARD::ID
    const char *name;              // the record's name
    int (*detection)(SOUNDCARD *); // the detection that finds it; null: none does
    std::uint16_t minRate;         // lowest mixing rate, Hz
    std::uint16_t maxRate;         // highest mixing rate, Hz
    std::int8_t stereo;            // 1 stereo, 0 mono
    std::int8_t sampleSize;        // bytes a sample: 1 or 2
    const char *word;              // its name on our tools' command lines; null: by number only
};

// Every kind of card, by type.
formats::View<CardKind> cardKinds();
// The kind of card of type `id`; null for a type no card has.
const CardKind *cardKind(int id);

} // namespace sound
