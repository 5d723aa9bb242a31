// Every code block of README.md and of the modders' page (docs/modding.md) stands in a file
// under examples/, so that what they show is code the tests build or run. A code block is a
// fenced one: the lines between a line that starts with ``` and the next such line, either
// indented alike (a block inside a list item), the fence's indentation taken off each line.
// Each must appear in one file as consecutive lines, the same but for one indentation added
// to every line (a block may show the body of a function as it stands in the file); blank
// lines match blank ones. Neither page has indented code blocks: no line outside a fence
// starts with four spaces or a tab.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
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

// The indentation of a fence line, or nothing when `s` is none.
std::optional<std::size_t> Fence(const std::string &s) {
    const std::size_t at = s.find_first_not_of(' ');
    if (at == std::string::npos || s.compare(at, 3, "```") != 0) return std::nullopt;
    return at;
}

struct Block {
    int line; // the page's line of the opening fence, from 1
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

class PageBlocks : public testing::TestWithParam<const char *> {};

TEST_P(PageBlocks, EveryCodeBlockStandsInAFileUnderExamples) {
    const std::string page = GetParam();
    const Lines lines = ReadLines(fs::path(RUX_SOURCE_DIR) / page);
    ASSERT_FALSE(lines.empty()) << page;
    std::vector<Block> blocks;
    std::optional<std::size_t> fence; // the open fence's indentation
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        if (const auto f = Fence(l); f && (!fence || *f == *fence)) {
            if (!fence) blocks.push_back({static_cast<int>(i + 1), {}});
            fence = fence ? std::nullopt : f;
        } else if (fence) {
            const bool indented = l.compare(0, *fence, std::string(*fence, ' ')) == 0;
            EXPECT_TRUE(indented || Blank(l))
                << page << ":" << i + 1 << " stands left of its block's fence: " << l;
            blocks.back().lines.push_back(indented ? l.substr(*fence) : "");
        } else {
            EXPECT_FALSE(l.compare(0, 4, "    ") == 0 || (!l.empty() && l[0] == '\t'))
                << page << ":" << i + 1 << " would be an indented code block: " << l;
        }
    }
    EXPECT_FALSE(fence) << page << " ends inside a code block";
    EXPECT_GE(blocks.size(), 4u) << page;

    std::vector<Lines> files;
    for (const auto &entry :
         fs::recursive_directory_iterator(fs::path(RUX_SOURCE_DIR) / "examples"))
        if (entry.is_regular_file()) files.push_back(ReadLines(entry.path()));
    for (const Block &b : blocks) {
        bool found = false;
        for (const Lines &f : files) found = found || StandsIn(f, b.lines);
        std::ostringstream text;
        for (const std::string &l : b.lines) text << l << "\n";
        EXPECT_TRUE(found) << page << ":" << b.line << ": this block stands in no file under "
                           << "examples/:\n"
                           << text.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageBlocks, testing::Values("README.md", "docs/modding.md"));

} // namespace
