// The sound kit's music module records and the loader of the module file (versions 1, 8, 9
// and 10 to 127). Pointers stand where the kit keeps far pointers, so the in-memory records
// are larger than the kit's; the module's `size` still adds up the kit's own byte counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
// One track entry: the row it acts at (0xFF: end of track), a note or a command code, and
// the note's volume or the command's argument.
struct NOTE {
    uint8_t timesig;  // the row, 0xFF for the end of the track
    uint8_t note;     // a note below CMDINSTRUMENT, or a command code
    uint8_t velocity; // the note's volume, or the command's argument
};
#pragma pack(pop)
static_assert(sizeof(NOTE) == 3);

// A track: `size` entries, and behind them 3 spare bytes (the trailer in version 1, an end
// entry in every other version). The entries are stored right behind the record, in the same
// allocation, and `note` points at them; freeing the track frees both. The kit counts a track
// as 3 x size + 6 bytes.
struct TRACK {
    uint16_t size; // entries
    uint8_t type;  // 0 as loaded
    NOTE *note;    // the entries, right behind this record
};

// One instrument: the new on-disk layout, with `sample` holding the sample's bytes (or null).
struct INSTRUMENT {
    uint8_t type;       // as the file holds it
    char name[32];      // as the file holds it, not always terminated
    char filename[13];  // the sample's file name, as the file holds it
    uint8_t *sample;    // the sample's bytes, or null
    uint32_t size;      // the sample's length in bytes
    uint16_t rate;      // the sample's rate
    uint8_t volume;     // the instrument's volume
    uint32_t loopstart; // first byte of the loop
    uint32_t loopend;   // end of the loop; 0 with loopstart 0: no loop
};

// One pattern: the track each channel plays (null for none and for channels from
// channelCount on). `length` is left 0 by the loader.
struct PATTERN {
    int16_t length;   // 0 as loaded
    TRACK *track[32]; // the track of each channel
};

// A loaded module. `tracks` has trackCount + 4 entries; entry t is track number t.
struct MODULE {
    uint8_t type;              // 3 as loaded
    int32_t size;              // the bytes the kit counts for the module
    int32_t filesize;          // the file's length in bytes
    char name[32];             // as the file holds it, not always terminated
    uint8_t channelCount;      // channels played, 1-32
    int8_t channelPanning[32]; // each channel's panning: -63 left, 63 right
    uint8_t instrumentCount;   // entries of instruments
    INSTRUMENT *instruments;   // instrumentCount records, in the file's order
    uint8_t patternCount;      // entries of patterns, in play order
    PATTERN *patterns;         // patternCount records, in play order
    uint16_t trackCount;       // tracks numbered from 1
    TRACK **tracks;            // the tracks by number
    uint8_t tempo; // the starting tempo: tempo x 2 / 5 ticks a second (125 when the file has none)
    uint8_t speed; // ticks a row at the start (6 when the file has none)
};

// Track entry command codes (the entry's `note`); the argument is the entry's `velocity`.
enum {
    CMDINSTRUMENT = 0x80,
    CMDTEMPO,
    CMDVOLUME,
    CMDVOLUMEABS,
    CMDBENDER,
    CMDBENDERABS,
    CMDBENDERTO,
    CMDTREMOLO,
    CMDARPEGGIO,
    CMDVIBRATO,
    CMDBENDERVOL,
    CMDVIBRVOL,
    CMDBREAK,
    CMDGOTO,
    CMDSYNC,
    CMDRETRIG,
    CMDOFFSET,
    CMDFINEVOL,
    CMDFINETUNE,
    CMDDELAYNOTE,
    CMDNOTECUT,
    CMDEXTTEMPO,
    CMDEXTRAFINEBENDER,
    CMDPANNING
};

// Result of the last load: 0 loaded, -1 out of memory (or an empty pattern or instrument
// table), -2 the file cannot be opened or ends early, -3 not a module of an accepted version
// or one that breaks the format's limits.
extern int16_t moduleError;
// The low 16 bits of the options of the last ampLoadAMF call; they change nothing in loading.
extern int16_t loadOptions;

// Loads the module file `name`; the module, or null with the reason in moduleError.
MODULE *ampLoadAMF(const char *name, long options);
// As ampLoadAMF, from `length` bytes in memory that stand for the whole file.
MODULE *ampLoadAMFMemory(const void *data, size_t length, long options);
// Reads the module from the file's bytes into `module`, whose type (and for versions 1 and
// 8 its channel count and panning) is already set. Returns 0, -1, -2 or -3.
int16_t loadAMF(const uint8_t *file, size_t length, MODULE *module);
// Replaces the track numbers held in the patterns by the tracks they name.
void joinTracks2Patterns(MODULE *module);
// Frees a module and everything it holds; null is ignored.
void ampFreeModule(MODULE *module);

// What the loader refused in a file, for AMFLAYOUT's `refusal`.
enum {
    AMFTAKEN,        // nothing: the file loads
    AMFSIGNATURE,    // the file does not begin with "AMF"
    AMFVERSION,      // the version byte names no version the loader reads
    AMFNOINSTRUMENT, // the instrument count is 0
    AMFNOPATTERN,    // the pattern count is 0
    AMFCHANNELS,     // the channel count is 0 or above 32
    AMFTRACKCOUNT,   // more tracks than the track table can hold (16,379)
    AMFTEMPO,        // a tempo below 3
    AMFTRACKNUMBER,  // a pattern names a track past the track count
    AMFSAMPLENUMBER, // an instrument names a sample neither in use nor the next one
    AMFSAMPLELENGTH, // a new sample longer than 65,519 bytes
    AMFBLOCKLENGTH,  // a track block of more than 21,843 entries
    AMFMEMORY,       // an allocation failed
    AMFENDS,         // the file ends inside the record at `refusedAt`
};

// The sections of a module file in the order the loader reads them, for AMFLAYOUT's `section`.
enum {
    AMFHEADERSECTION,     // the header
    AMFPATTERNSECTION,    // the pattern table
    AMFINSTRUMENTSECTION, // the instrument records
    AMFTRACKTABLESECTION, // the track table
    AMFBLOCKSECTION,      // the track blocks
    AMFSAMPLESECTION      // the samples
};

// An offset of AMFLAYOUT for a field the file's version does not have, or a section the loader
// did not reach.
constexpr size_t AMFNOWHERE = ~size_t{0};

// Where the sections of a module file stand, as the loader walks them, and where it stopped.
// The offsets are from the file's start; a section the loader did not reach is AMFNOWHERE.
struct AMFLAYOUT {
    int16_t error;    // the load's result, as moduleError: 0, -1, -2 or -3
    uint8_t refusal;  // what was refused: AMFTAKEN, AMFSIGNATURE, ...
    uint8_t section;  // the section read last: AMFHEADERSECTION, ...
    size_t refusedAt; // the field or record refused; for AMFENDS the record the file ends in
    uint8_t version;  // the version byte
    size_t versionAt; // the version byte's offset
    size_t instrumentCountAt; // the instrument count's
    size_t patternCountAt;    // the pattern count's
    size_t trackCountAt;      // the track count's (2 bytes)
    size_t channelCountAt;    // the channel count's, AMFNOWHERE where the version has none
    size_t tempoAt;           // the tempo's, AMFNOWHERE where the version has none
    size_t speedAt;           // the speed's, AMFNOWHERE where the version has none
    size_t headerLength;      // the bytes of the header
    uint8_t channelCount;     // the channels of each pattern (4 where the version has no count)
    size_t patternsAt;        // the pattern table: a 2-byte track number for each channel of
                              // each pattern
    std::vector<uint16_t> patternTracks; // those numbers, pattern by pattern
    size_t instrumentsAt;                // the instrument records
    size_t instrumentLength;             // the bytes of one instrument record
    size_t trackTableAt; // the track table: a 2-byte block number for each track from 1
    std::vector<uint16_t> trackBlocks; // the block of track t at t; entry 0 is 0
    // The offset of each track block's TRACKHEADER, from block 1 (entry 0 unused); its
    // 3-byte entries follow it, then in version 1 the trailer.
    std::vector<size_t> blockAt;
    size_t samplesAt; // the samples, one after the other
};

// Loads as ampLoadAMFMemory does (moduleError too) and fills `layout` as far as the loader
// got. The module, or null.
MODULE *ampMapAMF(const void *data, size_t length, AMFLAYOUT *layout);
