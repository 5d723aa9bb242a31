// The sound kit's music module records and the loader of the module file (versions 1, 8, 9
// and 10 to 127). Pointers stand where the kit keeps far pointers, so the in-memory records
// are larger than the kit's; the module's `size` still adds up the kit's own byte counts.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One track entry: the row it acts at (0xFF: end of track), a note or a command code, and
// the note's volume or the command's argument.
struct NOTE {
    uint8_t timesig;
    uint8_t note;
    uint8_t velocity;
};
#pragma pack(pop)
static_assert(sizeof(NOTE) == 3);

// A track: `size` entries, and behind them 3 spare bytes (the trailer in version 1, an end
// entry in every other version). The entries are stored right behind the record, in the same
// allocation, and `note` points at them; freeing the track frees both. The kit counts a track
// as 3 x size + 6 bytes.
struct TRACK {
    uint16_t size;
    uint8_t type;
    NOTE *note;
};

// One instrument: the new on-disk layout, with `sample` holding the sample's bytes (or null).
struct INSTRUMENT {
    uint8_t type;
    char name[32];
    char filename[13];
    uint8_t *sample;
    uint32_t size;
    uint16_t rate;
    uint8_t volume;
    uint32_t loopstart;
    uint32_t loopend;
};

// One pattern: the track each channel plays (null for none and for channels from
// channelCount on). `length` is left 0 by the loader.
struct PATTERN {
    int16_t length;
    TRACK *track[32];
};

// A loaded module. `tracks` has trackCount + 4 entries; entry t is track number t.
struct MODULE {
    uint8_t type;
    int32_t size;
    int32_t filesize;
    char name[32];
    uint8_t channelCount;
    int8_t channelPanning[32];
    uint8_t instrumentCount;
    INSTRUMENT *instruments;
    uint8_t patternCount;
    PATTERN *patterns;
    uint16_t trackCount;
    TRACK **tracks;
    uint8_t tempo;
    uint8_t speed;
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
