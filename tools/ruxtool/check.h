// `ruxtool check DIR`: every data file the intro reads in DIR, one verdict each.
#pragma once

#include <string>
#include <vector>

namespace ruxtool {

struct Verdict {
    std::string file;  // the file's name in the folder
    std::string fault; // what is wrong, with the byte offset where it shows; "" when OK
};

// The palette, the eight pictures and the music of the intro in `dir`, in that order.
std::vector<Verdict> checkDataFolder(const std::string &dir);
// Prints "NAME: OK" or "NAME: what is wrong" for each file; 0 when all are OK, 1 otherwise,
// 2 when `dir` is not a folder.
int check(const std::string &dir);

} // namespace ruxtool
