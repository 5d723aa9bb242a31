// The sound cards the kit knows, in one table: the record each card's detection fills, the
// detection that finds it, the device interface that starts it, where a simulated card is
// found, what stands in for the card's hardware, and the word that names it to our tools
// (ruxrender --card). A new card is one row here.
#pragma once

#include <formats/view.h>
#include <sound/detect.h>
#include <sound/mcp.h>

#include <cstdint>

namespace sound {

// What plays the sound of a card found.
enum class CardPlayer : std::uint8_t {
    none,  // nothing: no device interface takes the card, and the kit does not feed it
    mixer, // the mixer, bound to the card through its device interface
    kit,   // the kit itself, with no device interface (gusStartVoice)
};

// One row of the card table: a card type with its name, detection, device interface, where a
// simulated one stands, and the fields of its record.
struct CardKind {
    int id;                        // SOUNDCARD::ID
    const char *name;              // the record's name; null: "Sound card of type N"
    int (*detection)(SOUNDCARD *); // the detection that finds it; null: none does
    SDI_INIT interface;            // the device interface that starts it; null: none does
    CardPlayer player;             // what plays its sound
    std::uint16_t port;            // where a simulated card is found: I/O base port,
    std::int8_t irq;               // interrupt request line
    std::int8_t dma;               // and DMA channel
    std::uint16_t version;         // the record's version, as the card's detection sets it
    std::int8_t mixer;             // the record's mixer flag, likewise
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
// What a record of a type that no card has gets; its id and name are left to the caller.
const CardKind &otherCardKind();

} // namespace sound
