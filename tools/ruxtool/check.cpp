// The files are read and judged by the data folder's checks (datacheck), the music by its
// own check (module_check). Where a credit stays on screen after its draws is the show's to
// tell: when every picture reads and the music ends the show, ruxrender runs the show as the
// folder is and without each credit, and a credit that leaves pixels behind is wrong.
#include "check.h"

#include "module_check.h"

#include <datacheck/child.h>
#include <datacheck/folder.h>
#include <datacheck/leftovers.h>
#include <datacheck/warnings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace ruxtool {
namespace {

namespace fs = std::filesystem;

constexpr const char *kSilent = ", so the show runs without music and never ends by itself";

// The music's fault ("" when none), and what is told in place of its "OK" otherwise.
struct Music {
    std::string fault, line;
    bool endsShow = false;
};

Music music(const datacheck::Folder &folder) {
    if (!folder.hasMusic) return {std::string("missing") + kSilent, ""};
    if (!folder.music) return {formats::cannotBe("read", folder.musicError), ""};
    if (folder.music->empty()) return {std::string(datacheck::kEmpty) + kSilent, ""};
    const ModuleVerdict v = checkModule(*folder.music);
    if (v.refusal) return {*v.refusal, ""};
    if (v.endless) return {"", "warning: " + *v.endless};
    const auto seconds = secondsToEnd(*folder.music);
    return {"", seconds ? lengthLine(*seconds) : "OK", true};
}

// The credits that leave pixels on screen, each told as its fault; nothing is told, and a
// line on standard error says why, when the show cannot be run.
void addLeftovers(const datacheck::Folder &folder, std::map<std::string, std::string> &faults) {
    std::vector<std::string> credits;
    for (const std::string &file : datacheck::creditFiles())
        if (faults[file].empty()) credits.push_back(file);
    if (credits.empty()) return;
    const auto ruxrender = datacheck::findProgram("ruxrender");
    if (!ruxrender) {
        std::fprintf(stderr, "ruxtool: no ruxrender beside ruxtool, in its build tree or on the "
                             "PATH, so credits left on screen are not looked for\n");
        return;
    }
    const datacheck::LeftoverSearch search = datacheck::findLeftovers(*ruxrender, folder, credits);
    if (!search.problem.empty()) {
        std::fprintf(stderr, "ruxtool: %s, so credits left on screen are not looked for\n",
                     search.problem.c_str());
        return;
    }
    for (const datacheck::Leftover &l : search.found) {
        std::string &fault = faults[l.file];
        fault += (fault.empty() ? "" : "; ") + datacheck::describe(l);
    }
}

} // namespace

int check(const std::string &dir) {
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "ruxtool: %s: not a folder\n", dir.c_str());
        return 2;
    }
    const datacheck::Folder folder = datacheck::readFolder(dir);
    const Music tune = music(folder);
    std::map<std::string, std::string> faults;
    for (const std::string &file : datacheck::dataFiles())
        faults[file] = file == datacheck::kMusic ? tune.fault : datacheck::fileFault(folder, file);
    // Without a show that ends by itself, or with a picture the intro cannot load, there is
    // no show to compare.
    if (folder.allPicturesRead() && tune.endsShow) addLeftovers(folder, faults);

    // A file's warnings stand in place of its "OK", or after its fault.
    const std::vector<datacheck::Warning> warnings = datacheck::warnings(folder);
    bool ok = true;
    for (const std::string &file : datacheck::dataFiles()) {
        const std::string &fault = faults[file];
        std::vector<std::string> lines;
        if (!fault.empty()) lines.push_back(fault);
        for (const datacheck::Warning &w : warnings)
            if (w.file == file && !w.refused) lines.push_back("warning: " + w.text);
        if (file == datacheck::kMusic && !tune.line.empty()) lines.push_back(tune.line);
        if (lines.empty()) lines.push_back("OK");
        for (const std::string &line : lines) std::printf("%s: %s\n", file.c_str(), line.c_str());
        ok = ok && fault.empty();
    }
    return ok ? 0 : 1;
}

} // namespace ruxtool
