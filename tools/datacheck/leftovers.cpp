// The runs share one scratch folder: a trace of the show as the folder is, and for each credit
// a copy of the folder (symbolic links) with that credit's picture replaced and a trace of it.
// The traces' page checksums tell the frames that differ, the credits table and the traces'
// pattern and row columns the frames in which each credit is drawn; a dump of the first frame
// of each stretch, from both runs, tells the pixels.
#include "leftovers.h"

#include "child.h"

#include <CREDITS.H>

#include <formats/file.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace datacheck {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kPageBytes = 320 * 200;

struct TraceLine {
    std::int64_t frame = 0;
    double time = 0;
    int pattern = -1, row = -1;
    std::string crc; // the displayed page's
};

std::vector<TraceLine> readTrace(const fs::path &path) {
    std::vector<TraceLine> out;
    std::ifstream in(path);
    std::string line, page, c1, c3, pal;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        std::istringstream s(line);
        TraceLine t;
        s >> t.frame >> t.time >> t.pattern >> t.row >> page >> c1 >> c3 >> pal >> t.crc;
        if (s) out.push_back(t);
    }
    return out;
}

// The last line of a run's standard error, to tell why it failed.
std::string lastLine(const fs::path &path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// A scratch folder of our own, removed with all it holds when the search ends.
struct Scratch {
    fs::path dir;
    Scratch() {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "ruxtool-check.XXXXXX");
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

// A copy of `folder` in `to`, its files linked, but `file` replaced by a picture of the same
// size whose pixels are all 0.
bool folderWithout(const Folder &folder, const std::string &file, const fs::path &to) {
    std::error_code ec;
    fs::create_directory(to, ec);
    if (ec) return false;
    const fs::path from = fs::canonical(folder.dir, ec);
    if (ec) return false;
    for (const std::string &f : dataFiles()) {
        if (f == file || !fs::exists(from / f)) continue;
        fs::create_symlink(from / f, to / f, ec);
        if (ec) return false;
    }
    formats::Sprite blank = *folder.picture(file).sprite;
    blank.pixels.assign(blank.frameBytes(), 0);
    return formats::writeSpriteFile((to / file).string(), blank);
}

// The frame in which each credit of `file` is drawn: its pattern, with the row in rows 0 to
// CreditRows - 1 (as the trace tells them); -1 for none.
std::vector<int> drawnPatterns(const std::string &file, const std::vector<TraceLine> &trace) {
    std::vector<int> out(trace.size(), -1);
    for (std::size_t f = 0; f < trace.size(); ++f)
        for (const CreditType &c : Credits)
            if (file == c.File && trace[f].pattern == c.Pattern && trace[f].row >= 0 &&
                trace[f].row < CreditRows)
                out[f] = c.Pattern;
    return out;
}

// The stretches of frames whose pages differ more than kDrawSlack frames after a draw.
std::vector<Leftover> stretches(const std::string &file, const std::vector<TraceLine> &with,
                                const std::vector<TraceLine> &without) {
    const std::size_t frames = std::min(with.size(), without.size());
    const std::vector<int> drawn = drawnPatterns(file, with);
    std::vector<Leftover> out;
    std::int64_t lastDraw = -1;
    int lastPattern = 0;
    bool open = false;
    for (std::size_t f = 0; f < frames; ++f) {
        if (drawn[f] >= 0) {
            lastDraw = std::int64_t(f);
            lastPattern = drawn[f];
        }
        const bool left = lastDraw >= 0 && std::int64_t(f) > lastDraw + kDrawSlack &&
                          with[f].crc != without[f].crc;
        if (left && !open) {
            Leftover l;
            l.file = file;
            l.pattern = lastPattern;
            l.from = std::int64_t(f);
            l.fromTime = with[f].time;
            out.push_back(l);
        }
        if (left) {
            Leftover &l = out.back();
            l.to = std::int64_t(f);
            l.toTime = with[f].time;
            l.seconds = with[f].time - with[std::size_t(l.from) - 1].time;
            l.toTheEnd = f + 1 == with.size();
        }
        open = left;
    }
    return out;
}

Run dumpRun(const std::string &ruxrender, const fs::path &data, const fs::path &dumps,
            std::int64_t frame) {
    return {ruxrender,
            {"--data", data.string(), "--dump-dir", dumps.string(), "--dump-from",
             std::to_string(frame), "--stop-after", std::to_string(frame + 1)},
            dumps.string() + ".err"};
}

std::vector<std::uint8_t> dumpedPage(const fs::path &dumps, std::int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05lld.page", static_cast<long long>(frame));
    return formats::readFile((dumps / name).string()).value_or(std::vector<std::uint8_t>{});
}

// The pixels of `l` from the two pages of its first frame, and the picture's rows and
// columns they are when the last draw's place holds them all.
void measure(Leftover &l, const std::vector<std::uint8_t> &with,
             const std::vector<std::uint8_t> &without, const formats::Sprite &s) {
    l.top = l.left = kPageBytes;
    l.bottom = l.right = -1;
    for (int i = 0; i < kPageBytes && i < int(with.size()) && i < int(without.size()); ++i) {
        if (with[std::size_t(i)] == without[std::size_t(i)]) continue;
        const int x = i % kWidth, y = i / kWidth;
        l.top = std::min(l.top, y);
        l.bottom = std::max(l.bottom, y);
        l.left = std::min(l.left, x);
        l.right = std::max(l.right, x);
        ++l.pixels;
    }
    for (const CreditType &c : Credits) {
        if (l.file != c.File || c.Pattern != l.pattern) continue;
        const int x = (kWidth - s.sizeX) / 2;
        if (l.pixels && l.top >= c.Y && l.bottom < c.Y + s.sizeY && l.left >= x &&
            l.right < x + s.sizeX) {
            l.pictureTop = l.top - c.Y;
            l.pictureBottom = l.bottom - c.Y;
            l.pictureLeft = l.left - x;
            l.pictureRight = l.right - x;
        }
    }
}

std::string span(const char *what, int first, int last) {
    return std::string(what) + (first == last
                                    ? " " + std::to_string(first)
                                    : "s " + std::to_string(first) + "-" + std::to_string(last));
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

} // namespace

LeftoverSearch findLeftovers(const std::string &ruxrender, const Folder &folder,
                             const std::vector<std::string> &files) {
    LeftoverSearch result;
    Scratch scratch;
    std::error_code ec;
    const fs::path data = fs::canonical(folder.dir, ec);
    if (scratch.dir.empty() || ec) {
        result.problem = "no scratch folder for the runs of the show";
        return result;
    }
    auto traceRun = [&](const fs::path &dataDir, const std::string &name) {
        return Run{
            ruxrender,
            {"--data", dataDir.string(), "--trace", (scratch.dir / (name + ".tsv")).string()},
            (scratch.dir / (name + ".err")).string()};
    };
    // One run of the folder as it is, then one without each credit.
    std::vector<Run> runs{traceRun(data, "show")};
    for (const std::string &file : files) {
        const fs::path copy = scratch.dir / ("without-" + file);
        if (!folderWithout(folder, file, copy)) {
            result.problem = "cannot make a copy of the folder in " + scratch.dir.string();
            return result;
        }
        runs.push_back(traceRun(copy, "without-" + file));
    }
    auto failure = [&](const std::vector<Run> &done, const std::vector<int> &status) {
        for (std::size_t i = 0; i < done.size(); ++i)
            if (status[i] != 0) {
                const std::string why = lastLine(done[i].errFile);
                return ruxrender + " ended with status " + std::to_string(status[i]) +
                       (why.empty() ? "" : " (" + why + ")");
            }
        return std::string();
    };
    if (result.problem = failure(runs, runAll(runs)); !result.problem.empty()) return result;

    const std::vector<TraceLine> show = readTrace(scratch.dir / "show.tsv");
    std::vector<Leftover> found;
    for (const std::string &file : files) {
        const auto without = readTrace(scratch.dir / ("without-" + file + ".tsv"));
        for (Leftover &l : stretches(file, show, without)) found.push_back(l);
    }
    if (found.empty()) return result;

    // The first frame of each stretch, dumped from both runs.
    std::vector<Run> dumps;
    std::map<std::int64_t, fs::path> showDumps;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Leftover &l = found[i];
        if (!showDumps.count(l.from)) {
            showDumps[l.from] = scratch.dir / ("show-" + std::to_string(l.from));
            dumps.push_back(dumpRun(ruxrender, data, showDumps[l.from], l.from));
        }
        dumps.push_back(dumpRun(ruxrender, scratch.dir / ("without-" + l.file),
                                scratch.dir / ("dump-" + std::to_string(i)), l.from));
    }
    if (result.problem = failure(dumps, runAll(dumps)); !result.problem.empty()) return result;
    for (std::size_t i = 0; i < found.size(); ++i) {
        Leftover &l = found[i];
        measure(l, dumpedPage(showDumps[l.from], l.from),
                dumpedPage(scratch.dir / ("dump-" + std::to_string(i)), l.from),
                *folder.picture(l.file).sprite);
    }
    result.found = std::move(found);
    return result;
}

std::string describe(const Leftover &l) {
    std::string text = span("row", l.top, l.bottom) + ", " + span("column", l.left, l.right) +
                       " of the screen (" + std::to_string(l.pixels) + " pixel" +
                       (l.pixels == 1 ? "" : "s");
    if (l.pictureTop >= 0)
        text += "; its " + span("row", l.pictureTop, l.pictureBottom) + ", " +
                span("column", l.pictureLeft, l.pictureRight) + " as drawn in pattern " +
                std::to_string(l.pattern);
    text += std::string(l.pixels == 1 ? ") stays" : ") stay") +
            " on screen after its draw in pattern " + std::to_string(l.pattern) + " ends: frames " +
            std::to_string(l.from) + "-" + std::to_string(l.to) +
            (l.toTheEnd ? ", to the end of the show" : "") + " (" + seconds(l.seconds) +
            " s, from " + seconds(l.fromTime) + " s to " + seconds(l.toTime) + " s)";
    return text;
}

} // namespace datacheck
