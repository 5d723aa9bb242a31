// The faults of a data folder that the intro lives with: the show runs, but loses colours,
// picture or music. ruxintro and ruxrender tell each of them before the show; ruxtool check
// tells those it does not refuse as warnings. And the line both programs tell after a load
// the toolkit gave up.
#pragma once

#include "folder.h"

#include <string>
#include <vector>

namespace datacheck {

struct Warning {
    std::string file;     // the file's name in the folder
    bool missing = false; // the file is not there
    // What is wrong and what the show does about it, worded to follow the file's path:
    // "has no terminating record: its colours are read to its end". For a missing file,
    // only what follows ": ".
    std::string text;
    bool refused = false; // ruxtool check counts it as a fault of the file
};

// The warnings about `folder`, in the order of its files.
std::vector<Warning> warnings(const Folder &folder);

// "warning: DIR/FILE TEXT", or for a missing file "warning: no FILE in DIR: TEXT", for a
// program to put after its name.
std::string programLine(const Warning &w, const std::string &dir);

// The warnings of the folder `dir` as programLine words them.
std::vector<std::string> programLines(const std::string &dir);

// The line, for a program to put after its name, that names `file` (a loader's file name,
// relative to `dir`) and its folder after the toolkit's fatal exit during a load, and the
// check that tells what is wrong with it: "could not load FILE from FOLDER; ...".
std::string failedLoadLine(const std::string &file, const std::string &dir);

} // namespace datacheck
