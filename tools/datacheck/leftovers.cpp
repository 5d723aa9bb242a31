// The runs share one scratch folder: a trace of the show as the folder is, and traces of
// copies of the folder (symbolic links) in which credits' pictures are replaced. The traces'
// page checksums tell the frames that differ, the credits table and the traces' pattern and
// row columns the frames in which each credit is drawn; a dump of the first frame of each
// stretch, from both runs, tells the pixels.
//
// A first pair of runs, with all the credits and without any, settles most folders: credits
// are drawn only in rows 0 to CreditRows - 1 of their patterns, so whatever one of them
// leaves still differs in the frames right after its last draw, when none is drawn. Only when
// those frames differ does each credit get a run of its own.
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

// A copy of `folder` in `to`, its files linked, but each of `blanks` replaced by a picture
// of the same size whose pixels are all 0.
bool folderWithout(const Folder &folder, const std::vector<std::string> &blanks,
                   const fs::path &to) {
    std::error_code ec;
    fs::create_directory(to, ec);
    if (ec) return false;
    const fs::path from = fs::canonical(folder.dir, ec);
    if (ec) return false;
    for (const std::string &f : dataFiles()) {
        if (std::find(blanks.begin(), blanks.end(), f) != blanks.end()) {
            formats::Sprite blank = *folder.picture(f).sprite;
            blank.pixels.assign(blank.frameBytes(), 0);
            if (!formats::writeSpriteFile((to / f).string(), blank)) return false;
        } else if (fs::exists(from / f)) {
            fs::create_symlink(from / f, to / f, ec);
            if (ec) return false;
        }
    }
    return true;
}

// For each frame, the pattern in which one of `files` is drawn: the trace's row in rows 0
// to CreditRows - 1 of a pattern the credits table draws it in; -1 for none.
std::vector<int> drawnPatterns(const std::vector<std::string> &files,
                               const std::vector<TraceLine> &trace) {
    std::vector<int> out(trace.size(), -1);
    for (std::size_t f = 0; f < trace.size(); ++f)
        for (const CreditType &c : Credits)
            if (std::find(files.begin(), files.end(), c.File) != files.end() &&
                trace[f].pattern == c.Pattern && trace[f].row >= 0 && trace[f].row < CreditRows)
                out[f] = c.Pattern;
    return out;
}

// The stretches of frames whose pages differ more than kDrawSlack frames after a draw of
// one of `files`, told as left by `file`.
std::vector<Leftover> stretches(const std::vector<std::string> &files, const std::string &file,
                                const std::vector<TraceLine> &with,
                                const std::vector<TraceLine> &without) {
    const std::size_t frames = std::min(with.size(), without.size());
    const std::vector<int> drawn = drawnPatterns(files, with);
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
    // Adds a run of the show over a copy of the folder, `name`, without `blanks`.
    std::vector<Run> runs;
    auto without = [&](const std::vector<std::string> &blanks, const std::string &name) {
        if (!folderWithout(folder, blanks, scratch.dir / name)) return false;
        runs.push_back(traceRun(scratch.dir / name, name));
        return true;
    };
    // Runs the runs added; false, with the problem told, when one of them fails.
    auto runAllOf = [&]() {
        const std::vector<int> status = runAll(runs);
        for (std::size_t i = 0; i < runs.size(); ++i)
            if (status[i] != 0) {
                const std::string why = lastLine(runs[i].errFile);
                result.problem = ruxrender + " ended with status " + std::to_string(status[i]) +
                                 (why.empty() ? "" : " (" + why + ")");
                return false;
            }
        runs.clear();
        return true;
    };
    const std::string copyFault = "cannot make a copy of the folder in " + scratch.dir.string();

    runs.push_back(traceRun(data, "show"));
    if (!without(files, "without-all")) result.problem = copyFault;
    if (!result.problem.empty() || !runAllOf()) return result;
    const std::vector<TraceLine> show = readTrace(scratch.dir / "show.tsv");
    if (stretches(files, "", show, readTrace(scratch.dir / "without-all.tsv")).empty())
        return result;

    for (const std::string &file : files)
        if (!without({file}, "without-" + file)) {
            result.problem = copyFault;
            return result;
        }
    if (!runAllOf()) return result;
    std::vector<Leftover> found;
    for (const std::string &file : files)
        for (Leftover &l :
             stretches({file}, file, show, readTrace(scratch.dir / ("without-" + file + ".tsv"))))
            found.push_back(l);
    if (found.empty()) return result;

    // The first frame of each stretch, dumped from both runs.
    std::map<std::int64_t, fs::path> showDumps;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Leftover &l = found[i];
        if (!showDumps.count(l.from)) {
            showDumps[l.from] = scratch.dir / ("show-" + std::to_string(l.from));
            runs.push_back(dumpRun(ruxrender, data, showDumps[l.from], l.from));
        }
        runs.push_back(dumpRun(ruxrender, scratch.dir / ("without-" + l.file),
                               scratch.dir / ("dump-" + std::to_string(i)), l.from));
    }
    if (!runAllOf()) return result;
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
