// The scratch folders: named from the test that is running, made on first use, and removed
// by a test event listener when that test or suite ends, pass or fail.
#include <support/scratch.h>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Keeps letters, digits, '.', '_' and '-': parameterised names hold '/'.
std::string folderPart(const std::string &name) {
    std::string s = name;
    for (char &c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            c = '_';
    return s;
}

fs::path folderOf(const std::string &suite, const std::string &test) {
    std::string name = suite.empty() ? "program" : folderPart(suite);
    if (!test.empty()) name += "." + folderPart(test);
    return fs::path(RUX_TEST_SCRATCH_ROOT) / (name + "." + std::to_string(getpid()));
}

void removeFolder(const fs::path &dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
}

class ScratchRemover : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &t) override {
        removeFolder(folderOf(t.test_suite_name(), t.name()));
    }
    void OnTestSuiteEnd(const testing::TestSuite &s) override {
        removeFolder(folderOf(s.name(), ""));
    }
    void OnTestProgramEnd(const testing::UnitTest &) override { removeFolder(folderOf("", "")); }
};

// Installed while the program starts, before any test runs; GoogleTest owns the listener.
const bool kRemoverInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchRemover);
    return true;
}();

} // namespace

std::filesystem::path scratchDir() {
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    fs::path dir;
    if (const testing::TestInfo *t = unit.current_test_info())
        dir = folderOf(t->test_suite_name(), t->name());
    else if (const testing::TestSuite *s = unit.current_test_suite())
        dir = folderOf(s->name(), "");
    else
        dir = folderOf("", "");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) ADD_FAILURE() << "cannot make the scratch folder " << dir << ": " << ec.message();
    return dir;
}

void writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f) ADD_FAILURE() << "cannot write " << path;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace testsupport
