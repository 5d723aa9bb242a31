// The layers' one way to report: the default sink's lines on standard error, a sink the
// program installs, and the messages held while a start-up step silences standard error.
#include <host/log.h>
#include <host/sdl/quiet.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A global, because the sink is a plain function and cannot capture a local. SetUp empties it for
// each test.
std::vector<std::string> g_got;

// The user pointer must be a NUL-terminated string that lives as long as the sink is installed; it
// is put before the line, which shows that the pointer is passed through.
void keep(const host::log::Message &m, void *user) {
    g_got.push_back(static_cast<const char *>(user) + host::log::line(m));
}

class Log : public ::testing::Test {
  protected:
    void SetUp() override { g_got.clear(); }
    // The sink outlives a test unless it is put back, and would then collect the messages of later
    // ones.
    void TearDown() override { host::log::setSink(nullptr); }
};

TEST_F(Log, TheDefaultWordingNamesTheModuleAndTheConsequence) {
    // A Note is the module and the text alone; SoundLost adds that the program goes on without
    // sound.
    const struct {
        host::log::Message message;
        const char *line;
    } cases[] = {
        {{"audio", host::log::Kind::Note,
          "no sound server (x); playing through SDL's audio output"},
         "audio: no sound server (x); playing through SDL's audio output"},
        {{"audio", host::log::Kind::SoundLost, "the sound server went away"},
         "audio: the sound server went away; the program goes on without sound"},
        {{"web", host::log::Kind::Note, "written sound is dropped"},
         "web: written sound is dropped"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(host::log::line(c.message), c.line);
        // Captured anew for each case, so one message is compared at a time. The line break comes
        // from the default sink, not from line().
        testing::internal::CaptureStderr();
        host::log::tell(c.message);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.line) + "\n");
    }
}

TEST_F(Log, AnInstalledSinkTakesEveryMessageUntilTheDefaultIsPutBack) {
    static const char tag[] = "sink: ";
    host::log::setSink(keep, const_cast<char *>(tag));
    testing::internal::CaptureStderr();
    host::log::note("audio", "one");
    host::log::tell({"audio", host::log::Kind::SoundLost, "two"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing of its own on standard error";
    EXPECT_EQ(g_got,
              (std::vector<std::string>{"sink: audio: one",
                                        "sink: audio: two; the program goes on without sound"}));
    host::log::setSink(nullptr);
    testing::internal::CaptureStderr();
    host::log::note("audio", "three");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "audio: three\n");
    // Still the two from before: the third message went past the old sink.
    EXPECT_EQ(g_got.size(), 2u);
}

TEST_F(Log, MessagesToldWhileHeldFromAnyThreadComeAfterTheLastHoldInOrder) {
    static const char tag[] = "";
    host::log::setSink(keep, const_cast<char *>(tag));
    {
        // Holds nest: the end of the inner one releases nothing while this one lives.
        const host::log::Hold outer;
        host::log::note("a", "1");
        {
            const host::log::Hold inner;
            // A hold covers other threads too. Joining at once fixes the order, so "2" is told
            // before "3".
            std::thread([] { host::log::note("b", "2"); }).join();
        }
        host::log::note("a", "3");
        EXPECT_TRUE(g_got.empty()) << "an outer hold still holds";
    }
    // Read after the closing brace has ended the outer hold, which is what delivers the three
    // messages.
    EXPECT_EQ(g_got, (std::vector<std::string>{"a: 1", "b: 2", "a: 3"}));
}

// What another thread tells while a quiet step has standard error on /dev/null is not lost:
// it reaches standard error once the step is over.
TEST_F(Log, AQuietStepLosesNoMessageOfOurs) {
    // Capturing starts before the quiet step, so the standard error that the step puts back is the
    // captured one.
    testing::internal::CaptureStderr();
    // The callable's result comes back through quietly, hence the 7. The complaint written inside
    // is dropped, while the note is held and delivered afterwards.
    const int result = host::sdl::quietly([] {
        std::fputs("a library's complaint\n", stderr);
        std::thread([] { host::log::note("audio", "told meanwhile"); }).join();
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "audio: told meanwhile\n");
}

} // namespace
