// The loader tells where each section of the file stands and what it refused (ampMapAMF), and
// the order of play is followed from pattern 0 as the intro's player
// plays it: a pattern ends at its first row with a break or a jump in any channel; the
// last jump of that row names the next pattern (one past the last counts as 0), the last
// break the row it starts at (64 or more: row 0); entries of rows before that start are
// not carried out. Play that comes back to a pattern and row it started at before pattern
// 12 goes round for ever.
#include "module_check.h"

#include "module_info.h"

#include <sound/engine.h>
#include <sound/players_copy.h>

#include <amf.h>
#include <amf_format.h>

#include <formats/bytes.h>
#include <formats/fault.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <vector>

namespace ruxtool {
namespace {

using amfformat::TRACKHEADER;

constexpr int kEndPattern = 12; // the show ends when the music reaches it
constexpr int kRows = 64;
constexpr double kLongShow = 5 * 60; // seconds of a show worth a word
constexpr const char *kSilent = ", so the show runs without music and never ends by itself";

using formats::at;

// The record of `section` that a file can end in.
std::string recordName(int section) {
    switch (section) {
    case AMFHEADERSECTION:
        return "the header";
    case AMFPATTERNSECTION:
        return "a pattern table entry";
    case AMFINSTRUMENTSECTION:
        return "an instrument record";
    case AMFTRACKTABLESECTION:
        return "a track table entry";
    case AMFBLOCKSECTION:
        return "a track block";
    }
    return "a sample";
}

// The loader's refusal, told where it shows in the file.
std::string refusal(std::span<const std::uint8_t> file, const AMFLAYOUT &l) {
    const std::string refused = "the reader refuses it (moduleError " + std::to_string(l.error) +
                                ": " + refusalMeaning(l.error) + ")" + kSilent;
    const std::size_t where = l.refusedAt;
    auto number = [&](std::size_t offset) { return std::to_string(file[offset]); };
    auto instrument = [&] {
        return std::to_string((where - l.instrumentsAt) / l.instrumentLength);
    };
    switch (l.refusal) {
    case AMFSIGNATURE:
        return at(where, "does not begin with \"AMF\"; " + refused);
    case AMFVERSION:
        return at(where,
                  "version byte " + number(where) + " is not one the reader takes; " + refused);
    case AMFNOINSTRUMENT:
        return at(where, "no instrument; " + refused);
    case AMFNOPATTERN:
        return at(where, "no pattern; " + refused);
    case AMFCHANNELS:
        return at(where, number(where) + " channels (1 to 32 are taken); " + refused);
    case AMFTEMPO:
        return at(where, "tempo " + number(where) + " (3 or more is taken); " + refused);
    case AMFTRACKCOUNT:
        return at(where, std::to_string(formats::le16(file.data() + where)) +
                             " tracks (at most 16379 are taken); " + refused);
    case AMFTRACKNUMBER: {
        const std::size_t entry = (where - l.patternsAt) / 2;
        return at(where, "pattern " + std::to_string(entry / l.channelCount) + ", channel " +
                             std::to_string(entry % l.channelCount) + " plays track " +
                             std::to_string(l.patternTracks.back()) + ", past the last, " +
                             std::to_string(formats::le16(file.data() + l.trackCountAt)) + "; " +
                             refused);
    }
    case AMFSAMPLENUMBER:
        return at(where, "instrument " + instrument() +
                             " names a sample that is neither one named before nor the next; " +
                             refused);
    case AMFSAMPLELENGTH:
        return at(where, "instrument " + instrument() + "'s sample is longer than 65519 bytes; " +
                             refused);
    case AMFBLOCKLENGTH:
        return at(where, "track block " + std::to_string(l.blockAt.size() - 1) +
                             " has more than 21843 entries; " + refused);
    case AMFENDS:
        return at(file.size(), "the file ends early, in " + recordName(l.section) +
                                   " that starts at offset " + std::to_string(where) + "; " +
                                   refused);
    }
    return refused;
}

// A break or a jump in a track, where it acts and where it stands in the file.
struct Turn {
    unsigned pattern;
    int row, channel;
    std::uint8_t command, argument;
    std::size_t offset;
};

// The breaks and jumps of one channel's track in pattern `p`, at the rows they act: the
// entries as the loader holds them, at the places the layout gives.
void turnsOf(const MODULE &m, const AMFLAYOUT &l, unsigned p, unsigned channel,
             std::vector<Turn> &out) {
    const unsigned number = l.patternTracks[std::size_t{p} * l.channelCount + channel];
    const TRACK *track = number ? m.tracks[number] : nullptr;
    if (!track) return;
    const std::size_t entries = l.blockAt[l.trackBlocks[number]] + sizeof(TRACKHEADER);
    int row = 0;
    // Behind the entries stands an end entry, or in version 1 the trailer, which a track
    // that runs out of entries goes on into.
    for (unsigned e = 0; e <= track->size; ++e) {
        const NOTE &n = track->note[e];
        if (n.timesig == 0xFF) return;
        // An entry waits for its row; one that comes after a later row acts with it.
        row = std::max<int>(row, n.timesig);
        if (row >= kRows) return;
        if (n.note == CMDBREAK || n.note == CMDGOTO)
            out.push_back({p, row, static_cast<int>(channel), n.note, n.velocity,
                           entries + sizeof(NOTE) * e});
    }
}

// The last break or jump taken before play comes round to where it was, told as the fault.
std::string roundFault(const Turn &t, unsigned next, int nextRow) {
    std::string to = "pattern " + std::to_string(next);
    if (nextRow) to += ", row " + std::to_string(nextRow);
    return at(t.offset, std::string("the ") + (t.command == CMDGOTO ? "jump" : "break") +
                            " in pattern " + std::to_string(t.pattern) + ", row " +
                            std::to_string(t.row) + ", channel " + std::to_string(t.channel) +
                            " leads back to " + to +
                            ": the music never reaches pattern 12, so the show never ends by "
                            "itself");
}

std::optional<std::string> flowFault(const MODULE &m, const AMFLAYOUT &l) {
    std::set<std::pair<unsigned, int>> started;
    unsigned p = 0;
    int from = 0;
    std::optional<Turn> last;
    unsigned lastTo = 0;
    int lastRow = 0;
    while (p < kEndPattern) {
        // With 13 patterns or more, only a jump can bring play round before pattern 12.
        if (!started.insert({p, from}).second)
            return last ? roundFault(*last, lastTo, lastRow)
                        : at(0, "the music never reaches pattern 12");
        std::vector<Turn> turns;
        for (unsigned c = 0; c < m.channelCount; ++c) turnsOf(m, l, p, c, turns);
        int row = kRows;
        for (const Turn &t : turns)
            if (t.row >= from) row = std::min(row, t.row);
        unsigned next = p + 1 < m.patternCount ? p + 1 : 0;
        int nextRow = 0;
        std::optional<Turn> jump, brk;
        for (const Turn &t : turns) {
            if (t.row != row) continue;
            if (t.command == CMDGOTO) jump = t;
            if (t.command == CMDBREAK) brk = t;
        }
        if (jump) next = jump->argument < m.patternCount ? jump->argument : 0;
        if (brk) nextRow = brk->argument < kRows ? brk->argument : 0;
        if (jump || brk) {
            last = jump ? jump : brk;
            lastTo = next;
            lastRow = nextRow;
        }
        p = next;
        from = nextRow;
    }
    return std::nullopt;
}

} // namespace

ModuleVerdict checkModule(std::span<const std::uint8_t> file) {
    AMFLAYOUT layout;
    MODULE *m = ampMapAMF(file.data(), file.size(), &layout);
    if (!m) return {refusal(file, layout), std::nullopt};
    ModuleVerdict v;
    if (m->patternCount <= kEndPattern)
        v.endless = at(layout.patternCountAt,
                       std::to_string(m->patternCount) +
                           " patterns: the music never reaches pattern 12, so the show never "
                           "ends by itself (it needs 13)");
    else
        v.endless = flowFault(*m, layout);
    ampFreeModule(m);
    return v;
}

std::optional<double> secondsToEnd(std::span<const std::uint8_t> file) {
    const ModuleVerdict v = checkModule(file);
    if (v.refusal || v.endless) return std::nullopt;
    MODULE *m = ampLoadAMFMemory(file.data(), file.size(), 0);
    if (!m) return std::nullopt;
    std::vector<std::uint8_t> copy;
    try {
        copy = sound::playersCopy(*m);
    } catch (const std::exception &) {
    }
    ampFreeModule(m);
    if (copy.empty()) return std::nullopt;
    return sound::secondsTo(copy, kEndPattern);
}

std::string lengthLine(double seconds) {
    const long whole = std::lround(seconds);
    const std::string when = "the music reaches pattern 12, which ends the show, after " +
                             std::to_string(whole / 60) + " min " + std::to_string(whole % 60) +
                             " s";
    if (seconds > kLongShow) return "warning: " + when + ", over 5 minutes";
    return "OK: " + when;
}

} // namespace ruxtool
