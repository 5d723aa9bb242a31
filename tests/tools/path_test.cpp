// The one PATH search of our tools (ruxrender's ffmpeg, ruxtool check's ruxrender): folders in
// order, only runnable files, and an empty entry, wherever it stands, as the current folder;
// what it finds is an absolute path, good after a change of folder.
#include <datacheck/child.h>

#include <gtest/gtest.h>
#include <support/scratch.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class PathSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = testsupport::scratchDir();
        for (const char *dir : {"a", "b", "c", "d/prog"}) fs::create_directories(root_ / dir);
        for (const fs::path &p :
             {root_ / "a/prog", root_ / "b/prog", root_ / "c/prog", root_ / "prog"}) {
            testsupport::writeFile(p, {'#', '!'});
            fs::permissions(p, p.parent_path().filename() == "c" ? fs::perms::owner_read
                                                                 : fs::perms::owner_all);
        }
        was_ = fs::current_path();
        fs::current_path(root_);
    }
    void TearDown() override { fs::current_path(was_); }

    std::string found(const std::string &path) {
        const std::optional<std::string> p = datacheck::onPath("prog", path.c_str());
        if (!p) return "none";
        return fs::path(*p).lexically_relative(root_).string();
    }

    fs::path root_, was_;
};

TEST_F(PathSearch, TakesTheFirstRunnableFileAndAnEmptyEntryAsTheCurrentFolder) {
    const std::string a = (root_ / "a").string(), b = (root_ / "b").string(),
                      c = (root_ / "c").string(), d = (root_ / "d").string();
    const struct {
        std::string path, want;
    } cases[] = {
        {a + ":" + b, "a/prog"},
        {b + ":" + a, "b/prog"},
        {c + ":" + b, "b/prog"}, // not runnable
        {d + ":" + b, "b/prog"}, // a folder of that name
        {":" + b, "prog"},       // leading empty entry
        {c + "::" + b, "prog"},  // one in the middle
        {c + ":", "prog"},       // trailing
        {"", "prog"},            // a PATH that is set and empty
        {c + ":" + d, "none"},
        {"a", "a/prog"}, // a relative folder, named from the current one
    };
    for (const auto &k : cases) EXPECT_EQ(found(k.path), k.want) << "PATH=" << k.path;
}

TEST_F(PathSearch, FindsAbsolutePaths) {
    for (const char *path : {"", "a", ":"}) {
        const auto p = datacheck::onPath("prog", path);
        ASSERT_TRUE(p) << path;
        EXPECT_TRUE(fs::path(*p).is_absolute()) << *p;
        EXPECT_EQ(p->find("/./"), std::string::npos) << *p;
    }
}

TEST_F(PathSearch, WithoutAPathSearchesTheSystemsDefault) {
    const auto sh = datacheck::onPath("sh", nullptr);
    ASSERT_TRUE(sh);
    EXPECT_TRUE(fs::path(*sh).is_absolute());
    EXPECT_FALSE(datacheck::onPath("prog", nullptr)) << "the current folder is not on it";
}

} // namespace
