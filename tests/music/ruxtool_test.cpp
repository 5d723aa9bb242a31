// ruxtool: the JSON amf-info prints for a small module and for refused files, the line that
// says why a file was refused (a missing file, a folder, an empty file and a short one each
// its own), and the command line's help, errors and exit statuses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ruxintro_version.h>
#include <support/process.h>
#include <support/scratch.h>

#include <string>
#include <vector>

#include "fixtures.h"

namespace {

using Json = nlohmann::ordered_json;

using Args = std::vector<std::string>;
using ToolRun = testsupport::ProcessResult;

// Runs the built program as a separate process, so the tests see what a shell would: its exit
// status, its output and its error text.
ToolRun ruxtool(const Args &args) {
    return testsupport::runProgram(RUXTOOL_PATH, args);
}

// Puts the bytes in the scratch folder and returns the path as a string, the form in which it goes
// on the command line and comes back in the messages.
std::string writeFixture(const std::string &name, const std::vector<uint8_t> &bytes) {
    const std::string path = (testsupport::scratchDir() / name).string();
    testsupport::writeFile(path, bytes);
    return path;
}

TEST(RuxtoolAmfInfo, PrintsTheLoadedModule) {
    // In version 12 the fixture's tempo 100 and speed 3 do not come through: the JSON below
    // expects 125 and 6. Its header is two bytes shorter than that of version 13.
    amfwrite::Song song = fixtures::basicSong(12, 3);
    // Five bytes that each put the JSON escaping to work: a quote and a backslash among them, a
    // control character, and a byte above 0x7F.
    song.name = std::string("Q\"\\\x01\xE9", 5);
    // Instruments one and two now share sample 1 and the third takes sample 2, so the printed
    // sample numbers must be 1, 1, 2 rather than a running count.
    song.instruments[1].sample = 1;
    song.instruments.push_back(song.instruments[0]);
    song.instruments[2].sample = 2;
    song.instruments[2].size = 2;
    song.instruments[2].name = "Third";
    song.samples = {{1, 2, 3, 4}, {5, 6}};
    // Numbers 1 and 3 play block 2, number 2 plays block 1 and number 4 plays nothing. The pattern
    // {3, 2, 4} is therefore printed as [1,2,0]: 3 becomes the smallest number with the same
    // track, and 4 becomes 0. The track count stays 4, while the track list leaves number 4 out.
    song.trackTable = {2, 1, 2, 0};
    song.patterns = {{3, 2, 4}};
    const auto bytes = amfwrite::encode(song);
    const ToolRun r = ruxtool({"amf-info", writeFixture("ruxtool_info.amf", bytes)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string panning;
    // Builds "1,2,...,32", the panning bytes the fixture sets, with a comma before each number but
    // the first.
    for (int c = 1; c <= 32; ++c) panning += (c > 1 ? "," : "") + std::to_string(c);
    // The name's bytes read back as the characters U+0001 and U+00E9.
    const std::string expected =
        R"({"moduleError":0,"type":3,"size":)" + std::to_string(130 + 3 * 65 + 32 + 9 + 6 + 38) +
        R"(,"filesize":)" + std::to_string(bytes.size()) +
        R"(,"name":"Q\"\\\u0001\u00E9","channelCount":3,"channelPanning":[)" + panning +
        R"(],"instrumentCount":3,"patternCount":1,"trackCount":4,"tempo":125,"speed":6,)"
        R"("instruments":[)"
        R"({"type":1,"name":"Drum","filename":"DRUM.SAM","sample":1,"size":4,"rate":8000,)"
        R"("volume":48,"loopstart":1,"loopend":3},)"
        R"({"type":1,"name":"Horn","filename":"DRUM.SAM","sample":1,"size":2,"rate":8000,)"
        R"("volume":48,"loopstart":0,"loopend":0},)"
        R"({"type":1,"name":"Third","filename":"DRUM.SAM","sample":2,"size":2,"rate":8000,)"
        R"("volume":48,"loopstart":1,"loopend":3}],)"
        R"("patterns":[[1,2,0]],)"
        R"("tracks":[{"number":1,"size":1,"notes":[[4,62,32]]},)"
        R"({"number":2,"size":2,"notes":[[0,128,0],[0,60,64]]},)"
        R"({"number":3,"size":1,"notes":[[4,62,32]]}]})";
    // Ordered on both sides, so the comparison also holds the keys to their order.
    EXPECT_EQ(Json::parse(r.out), Json::parse(expected));
    // The raw text is checked because parsing hides the difference between an escaped character
    // and the same one in UTF-8. The loop variable is unsigned so that a byte such as 0xE9 counts
    // as 233 and not as a negative number, which would pass.
    for (unsigned char c : r.out) ASSERT_LT(c, 0x80) << "the output is plain ASCII";
}

// Each refusal with a file that gets it: the code the loader gives, and the line that says
// why, after the file's path.
struct Refusal {
    // Selects the file in refusedFixture and also ends the test's name, so it must be unique and
    // hold only characters that GoogleTest accepts there.
    const char *name;
    int code;
    // The text after the path and its colon, without the newline. It is a std::string because the
    // "short" case computes its offset.
    std::string meaning;
};

// GoogleTest finds this by argument lookup and shows the case's name in its messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const Refusal &c, std::ostream *os) {
    *os << c.name;
}

class RuxtoolRefused : public ::testing::TestWithParam<Refusal> {};

// Returns the path to hand to ruxtool. "missing" and "folder" write nothing; the other cases start
// from a good version 13 module and change it in one way. A name that matches no branch would
// yield that good module unchanged.
std::string refusedFixture(const Refusal &c) {
    const std::string name = c.name;
    if (name == "missing") return "/nonexistent/file.amf";
    if (name == "folder") return testsupport::scratchDir().string();
    auto bytes = amfwrite::encode(fixtures::basicSong(13));
    // Byte 3 of the file holds the version.
    if (name == "version") bytes[3] = 7;   // a version the reader does not take
    if (name == "short") bytes.pop_back(); // the last sample one byte short
    if (name == "emptyFile") bytes.clear();
    if (name == "empty") {
        // The song keeps its pattern, so the lack of instruments is what brings code -1.
        amfwrite::Song song = fixtures::basicSong(13);
        song.instruments.clear();
        song.samples.clear();
        bytes = amfwrite::encode(song);
    }
    return writeFixture("ruxtool_refused_" + name + ".amf", bytes);
}

// Both commands must print the same error line and exit with 1, but only amf-info also prints
// JSON; render-wav leaves its output empty.
TEST_P(RuxtoolRefused, PrintsTheCodeAndSaysWhatItMeans) {
    const Refusal &c = GetParam();
    const std::string path = refusedFixture(c);
    const std::string line = "ruxtool: " + path + ": " + c.meaning + "\n";
    ToolRun r = ruxtool({"amf-info", path});
    EXPECT_EQ(r.status, 1);
    // The whole object is compared, so a refused file must yield the code and no other key.
    EXPECT_EQ(Json::parse(r.out), Json({{"moduleError", c.code}}));
    EXPECT_EQ(r.err, line);
    r = ruxtool({"render-wav", path, (testsupport::scratchDir() / "refused.wav").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, line);
}

// The offset expected for "short" is the full length less one, which is where the file ends once
// refusedFixture has dropped its last byte. The function at the end names each test after its case
// instead of by number.
INSTANTIATE_TEST_SUITE_P(
    Codes, RuxtoolRefused,
    ::testing::Values(
        Refusal{"version", -3,
                "not a music module of a version this reader takes, or beyond its limits"},
        Refusal{"missing", -2, "cannot be read: No such file or directory"},
        Refusal{"folder", -2, "cannot be read: Is a directory"},
        Refusal{"emptyFile", -3, "is empty"},
        Refusal{"short", -2,
                "ends early, at offset " +
                    std::to_string(amfwrite::encode(fixtures::basicSong(13)).size() - 1)},
        Refusal{"empty", -1, "has no pattern or no instrument, or is too large for memory"}),
    [](const auto &info) { return std::string(info.param.name); });

// Covers two outputs that cannot be used, a folder and the module itself, and then checks that the
// module's bytes are still there.
TEST(RuxtoolRenderWav, SaysWhyTheWavCannotBeWrittenAndNeverWritesOverTheModule) {
    const std::string module =
        writeFixture("ruxtool_wav.amf", amfwrite::encode(fixtures::basicSong(13)));
    const std::string folder = testsupport::scratchDir().string();
    ToolRun r = ruxtool({"render-wav", module, folder});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ruxtool: " + folder + ": cannot be written: Is a directory\n");
    // A second spelling of the module's path, out of the folder and back in through "..".
    // Comparing the two strings would not show that they are one file, so the program has to
    // recognise the file itself.
    const std::string again =
        folder + "/../" + testsupport::scratchDir().filename().string() + "/ruxtool_wav.amf";
    r = ruxtool({"render-wav", module, again});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ruxtool: " + again + ": is the file read, " + module +
                         "; name another file to write\n");
    // Encoding the fixture again gives the same bytes as before, so it serves as the reference for
    // an untouched module.
    EXPECT_EQ(testsupport::readFile(module), amfwrite::encode(fixtures::basicSong(13)));
}

const std::string kUsage = "usage: ruxtool amf-info FILE\n"
                           "       ruxtool render-wav FILE OUT.wav\n"
                           "       ruxtool spr2png [--pal FILE] [--frames N] FILE.spr OUT.png\n"
                           "       ruxtool png2spr [--pal FILE] [--frames N] [--heading] IN.png "
                           "OUT.spr\n"
                           "       ruxtool pal2png FILE.pal OUT.png\n"
                           "       ruxtool png2pal IN.png OUT.pal\n"
                           "       ruxtool scr2png FILE.scr OUT.png\n"
                           "       ruxtool png2scr [--dither] IN.png OUT.scr\n"
                           "       ruxtool font2png [--pal FILE] FILE.fnt OUT.png\n"
                           "       ruxtool png2font IN.png OUT.fnt\n"
                           "       ruxtool mod2amf IN.mod OUT.amf\n"
                           "       ruxtool check DIR\n";

// A wrong command line names what is wrong, then the usage of the command given, or of every
// command when none was.
TEST(RuxtoolCommandLine, WrongArgumentsGiveOneLineAndTheUsage) {
    // Each case holds the arguments, the first error line without its newline, and the usage text
    // that must follow it.
    const struct {
        Args args;
        const char *line;
        std::string usage;
    } cases[] = {
        {{}, "ruxtool: a command is needed", kUsage},
        {{"amf-dump", "x"}, "ruxtool: \"amf-dump\": unknown command", kUsage},
        {{"amf-info"}, "ruxtool: amf-info: FILE is required", "usage: ruxtool amf-info FILE\n"},
        {{"amf-info", "a", "b"},
         "ruxtool: amf-info: \"b\": unexpected argument",
         "usage: ruxtool amf-info FILE\n"},
        {{"render-wav", "a"},
         "ruxtool: render-wav: OUT.wav is required",
         "usage: ruxtool render-wav FILE OUT.wav\n"},
        {{"amf-info", "--verbose", "a"},
         "ruxtool: amf-info: --verbose: unknown option",
         "usage: ruxtool amf-info FILE\n"},
        {{"png2spr", "a.png", "b.spr", "--frames", "0"},
         "ruxtool: png2spr: --frames: \"0\" is not a whole number of 1 or more",
         "usage: ruxtool png2spr [--pal FILE] [--frames N] [--heading] IN.png OUT.spr\n"},
        {{"pal2png", "a.pal", "--frames", "2", "b.png"},
         "ruxtool: pal2png: --frames: unknown option",
         "usage: ruxtool pal2png FILE.pal OUT.png\n"},
        {{"png2pal", "a.png", "b.pal", "--dither"},
         "ruxtool: png2pal: --dither: unknown option",
         "usage: ruxtool png2pal IN.png OUT.pal\n"},
        {{"check"}, "ruxtool: check: DIR is required", "usage: ruxtool check DIR\n"},
    };
    for (const auto &c : cases) {
        const ToolRun r = ruxtool(c.args);
        // Status 2 marks a wrong command line, as opposed to 1 for a file that was refused.
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.out, "") << c.line;
        // This is the whole error text, so anything printed before, between or after the two parts
        // fails the case.
        EXPECT_EQ(r.err, std::string(c.line) + "\n" + c.usage) << c.line;
    }
}

// Help that was asked for goes to standard output with status 0, unlike the usage after an error.
// Only pieces of the text are looked for, which leaves its layout free.
TEST(RuxtoolCommandLine, HelpListsTheCommandsAndEachCommandsArguments) {
    ToolRun r = ruxtool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("amf-info"), std::string::npos);
    EXPECT_NE(r.out.find("render-wav"), std::string::npos);
    r = ruxtool({"render-wav", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Usage: ruxtool render-wav"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("OUT.wav"), std::string::npos) << r.out;
}

TEST(RuxtoolCommandLine, VersionPrintsTheNameAndTheProjectsVersionAndExitsZero) {
    ToolRun r = ruxtool({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The version macro is a string literal, joined to its neighbours at compile time.
    EXPECT_EQ(r.out, "ruxtool " RUXINTRO_VERSION "\n");
}

} // namespace
