// The file is walked section by section as the loader walks it, to find where each track
// block stands, and the order of play is followed from pattern 0 as the intro's player
// plays it: a pattern ends at its first row with a break or a jump in any channel; the
// last jump of that row names the next pattern (one past the last counts as 0), the last
// break the row it starts at (64 or more: row 0); entries of rows before that start are
// not carried out. Play that comes back to a pattern and row it started at before pattern
// 12 goes round for ever.
#include "module_check.h"

#include "module_info.h"

#include <amf.h>
#include <amf_format.h>

#include <algorithm>
#include <set>
#include <vector>

namespace ruxtool {
namespace {

using namespace amfformat;

constexpr int kEndPattern = 12; // the show ends when the music reaches it
constexpr int kRows = 64;
constexpr const char *kSilent = ", so the show runs without music and never ends by itself";

std::string at(std::size_t offset, const std::string &what) {
    return "offset " + std::to_string(offset) + ": " + what;
}

// Where the loader's refusal shows, when one of the header's fields explains it.
std::string refusal(std::span<const std::uint8_t> file, int code) {
    const std::string refused = "the reader refuses it (moduleError " + std::to_string(code) +
                                ": " + refusalMeaning(code) + ")" + kSilent;
    if (file.size() < 4 || !std::equal(signature, signature + 3, file.begin()))
        return at(0, "does not begin with \"AMF\"; " + refused);
    const Version &v = versionRules(file[3]);
    if (!v.accepted)
        return at(3, "version byte " + std::to_string(file[3]) + " is not one the reader takes; " +
                         refused);
    if (code == -2) return at(file.size(), "the file ends early; " + refused);
    if (file.size() >= sizeof(AMFHEADER)) {
        if (file[36] == 0) return at(36, "no instrument; " + refused);
        if (file[37] == 0) return at(37, "no pattern; " + refused);
    }
    if (v.channelCount && file.size() > channelCountAt &&
        (file[channelCountAt] == 0 || file[channelCountAt] > 32))
        return at(channelCountAt, std::to_string(file[channelCountAt]) +
                                      " channels (1 to 32 are taken); " + refused);
    if (v.tempoAndSpeed && file.size() > tempoAt(v) && file[tempoAt(v)] < 3)
        return at(tempoAt(v), "tempo " + std::to_string(file[tempoAt(v)]) +
                                  " (3 or more is taken); " + refused);
    return refused;
}

// A break or a jump in a track, where it acts and where it stands in the file.
struct Turn {
    unsigned pattern;
    int row, channel;
    std::uint8_t command, argument;
    std::size_t offset;
};

// The sections of a file the loader has taken, and the start of each track block.
struct Layout {
    unsigned channels = 0, patterns = 0;
    std::size_t patternsAt = 0, trackTableAt = 0;
    unsigned trackCount = 0;
    bool trailers = false;
    std::vector<std::size_t> blockAt; // block b starts at blockAt[b - 1]
};

Layout layoutOf(std::span<const std::uint8_t> file) {
    Layout l;
    const Version &v = versionRules(file[3]);
    const auto &h = *reinterpret_cast<const AMFHEADER *>(file.data());
    l.channels = v.channelCount ? file[channelCountAt] : fixedChannelCount;
    l.patterns = h.patternCount;
    l.trackCount = formats::le16(file.data() + offsetof(AMFHEADER, trackCount));
    l.trailers = v.trailers;
    l.patternsAt = headerLength(v);
    const std::size_t instrumentsAt = l.patternsAt + std::size_t{l.patterns} * l.channels * 2;
    l.trackTableAt = instrumentsAt + std::size_t{h.instrumentCount} * instrumentLayout(v).length;
    unsigned blocks = 0;
    for (unsigned t = 0; t < l.trackCount; ++t)
        blocks = std::max<unsigned>(blocks, formats::le16(file.data() + l.trackTableAt + 2 * t));
    std::size_t pos = l.trackTableAt + 2 * std::size_t{l.trackCount};
    for (unsigned b = 0; b < blocks && pos + sizeof(TRACKHEADER) <= file.size(); ++b) {
        l.blockAt.push_back(pos);
        const unsigned entries = formats::le16(file.data() + pos);
        pos += sizeof(TRACKHEADER) + 3 * std::size_t{entries} + (l.trailers && entries ? 3 : 0);
    }
    return l;
}

// The breaks and jumps of one channel's track in pattern `p`, at the rows they act.
void turnsOf(std::span<const std::uint8_t> file, const Layout &l, unsigned p, unsigned channel,
             std::vector<Turn> &out) {
    const unsigned track =
        formats::le16(file.data() + l.patternsAt + 2 * (std::size_t{p} * l.channels + channel));
    if (track == 0 || track > l.trackCount) return;
    const unsigned block = formats::le16(file.data() + l.trackTableAt + 2 * (track - 1));
    if (block == 0 || block > l.blockAt.size()) return;
    const std::size_t start = l.blockAt[block - 1];
    const unsigned entries = formats::le16(file.data() + start);
    // A version 1 track that runs out of entries before an end entry goes on into its trailer.
    const unsigned last = entries + (l.trailers && entries ? 1 : 0);
    int row = 0;
    for (unsigned e = 0; e < last; ++e) {
        const std::size_t offset = start + sizeof(TRACKHEADER) + 3 * std::size_t{e};
        if (offset + 3 > file.size() || file[offset] == 0xFF) return;
        // An entry waits for its row; one that comes after a later row acts with it.
        row = std::max<int>(row, file[offset]);
        if (row >= kRows) return;
        const std::uint8_t command = file[offset + 1];
        if (command == CMDBREAK || command == CMDGOTO)
            out.push_back({p, row, static_cast<int>(channel), command, file[offset + 2], offset});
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

std::optional<std::string> flowFault(std::span<const std::uint8_t> file, const Layout &l) {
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
        for (unsigned c = 0; c < l.channels; ++c) turnsOf(file, l, p, c, turns);
        int row = kRows;
        for (const Turn &t : turns)
            if (t.row >= from) row = std::min(row, t.row);
        unsigned next = p + 1 < l.patterns ? p + 1 : 0;
        int nextRow = 0;
        std::optional<Turn> jump, brk;
        for (const Turn &t : turns) {
            if (t.row != row) continue;
            if (t.command == CMDGOTO) jump = t;
            if (t.command == CMDBREAK) brk = t;
        }
        if (jump) next = jump->argument < l.patterns ? jump->argument : 0;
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

std::optional<std::string> moduleFault(std::span<const std::uint8_t> file) {
    MODULE *m = ampLoadAMFMemory(file.data(), file.size(), 0);
    if (!m) return refusal(file, moduleError);
    const unsigned patterns = m->patternCount;
    ampFreeModule(m);
    if (patterns <= kEndPattern)
        return at(offsetof(AMFHEADER, patternCount),
                  std::to_string(patterns) + " patterns: the music never reaches pattern 12, so " +
                      "the show never ends by itself (it needs 13)");
    return flowFault(file, layoutOf(file));
}

} // namespace ruxtool
