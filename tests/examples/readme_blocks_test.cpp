// Every code block of README.md stands in a file under examples/, so that what README shows
// is code the tests build or run. A code block is a fenced one: the lines between a line
// that starts with ``` and the next such line. Each must appear in one file as consecutive
// lines, the same but for one indentation added to every line (a block may show the body of
// a function as it stands in the file); blank lines match blank ones. README has no indented
// code blocks: no line outside a fence starts with four spaces or a tab.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

Lines ReadLines(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Blank(const std::string &s) {
    return s.find_first_not_of(" \t\r") == std::string::npos;
}

bool Fence(const std::string &s) {
    return s.compare(0, 3, "```") == 0;
}

struct Block {
    int line; // README's line of the opening fence, from 1
    Lines lines;
};

// Whether `block` stands in `file` from line `at` on, each line indented by `indent` more.
bool StandsAt(const Lines &file, std::size_t at, const Lines &block, const std::string &indent) {
    for (std::size_t i = 0; i < block.size(); ++i) {
        const std::string &f = file[at + i];
        if (Blank(block[i]) ? !Blank(f) : f != indent + block[i]) return false;
    }
    return true;
}

bool StandsIn(const Lines &file, const Lines &block) {
    if (block.empty() || file.size() < block.size()) return false;
    for (std::size_t at = 0; at + block.size() <= file.size(); ++at) {
        const std::string &f = file[at];
        const std::size_t pos = f.size() >= block[0].size() ? f.size() - block[0].size() : 0;
        if (Blank(block[0]) || f.compare(pos, std::string::npos, block[0]) != 0) continue;
        const std::string indent = f.substr(0, pos);
        if (Blank(indent) && StandsAt(file, at, block, indent)) return true;
    }
    return false;
}

TEST(Readme, EveryCodeBlockStandsInAFileUnderExamples) {
    const Lines readme = ReadLines(fs::path(RUX_SOURCE_DIR) / "README.md");
    ASSERT_FALSE(readme.empty());
    std::vector<Block> blocks;
    bool inFence = false;
    for (std::size_t i = 0; i < readme.size(); ++i) {
        const std::string &l = readme[i];
        if (Fence(l)) {
            if (!inFence) blocks.push_back({static_cast<int>(i + 1), {}});
            inFence = !inFence;
        } else if (inFence) {
            blocks.back().lines.push_back(l);
        } else {
            EXPECT_FALSE(l.compare(0, 4, "    ") == 0 || (!l.empty() && l[0] == '\t'))
                << "README.md:" << i + 1 << " would be an indented code block: " << l;
        }
    }
    EXPECT_FALSE(inFence) << "README.md ends inside a code block";
    EXPECT_GE(blocks.size(), 5u);

    std::vector<Lines> files;
    for (const auto &entry :
         fs::recursive_directory_iterator(fs::path(RUX_SOURCE_DIR) / "examples"))
        if (entry.is_regular_file()) files.push_back(ReadLines(entry.path()));
    for (const Block &b : blocks) {
        bool found = false;
        for (const Lines &f : files) found = found || StandsIn(f, b.lines);
        std::ostringstream text;
        for (const std::string &l : b.lines) text << l << "\n";
        EXPECT_TRUE(found) << "README.md:" << b.line << ": this block stands in no file under "
                           << "examples/:\n"
                           << text.str();
    }
}

} // namespace
