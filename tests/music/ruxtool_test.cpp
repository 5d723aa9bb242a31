// ruxtool amf-info: the JSON it prints for a small module and for refused files, and its
// exit statuses.
#include <gtest/gtest.h>
#include <support/process.h>
#include <support/scratch.h>

#include <string>
#include <vector>

#include "fixtures.h"

namespace {

using ToolRun = testsupport::ProcessResult;

ToolRun ruxtool(const std::vector<std::string> &args) {
    return testsupport::runProgram(RUXTOOL_PATH, args);
}

std::string writeFixture(const std::string &name, const std::vector<uint8_t> &bytes) {
    const std::string path = (testsupport::scratchDir() / name).string();
    testsupport::writeFile(path, bytes);
    return path;
}

// Drops the layout whitespace so the comparison sees only the JSON.
std::string squeeze(const std::string &s) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' && (i == 0 || s[i - 1] != '\\')) inString = !inString;
        if (!inString && (c == ' ' || c == '\n')) continue;
        out += c;
    }
    return out;
}

TEST(RuxtoolAmfInfo, PrintsTheLoadedModule) {
    amfwrite::Song song = fixtures::basicSong(12, 3);
    song.name = std::string("Q\"\\\x01\xE9", 5);
    song.instruments[1].sample = 1;
    song.instruments.push_back(song.instruments[0]);
    song.instruments[2].sample = 2;
    song.instruments[2].size = 2;
    song.instruments[2].name = "Third";
    song.samples = {{1, 2, 3, 4}, {5, 6}};
    song.trackTable = {2, 1, 2, 0};
    song.patterns = {{3, 2, 4}};
    const auto bytes = amfwrite::encode(song);
    const ToolRun r = ruxtool({"amf-info", writeFixture("ruxtool_info.amf", bytes)});
    EXPECT_EQ(r.status, 0);
    std::string panning;
    for (int c = 1; c <= 32; ++c) panning += (c > 1 ? "," : "") + std::to_string(c);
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
    EXPECT_EQ(squeeze(r.out), expected);
}

TEST(RuxtoolAmfInfo, RefusedFilesAndWrongArguments) {
    auto bytes = amfwrite::encode(fixtures::basicSong(13));
    bytes[3] = 7;
    ToolRun r = ruxtool({"amf-info", writeFixture("ruxtool_bad.amf", bytes)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "{\"moduleError\": -3}\n");
    r = ruxtool({"amf-info", "/nonexistent/file.amf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "{\"moduleError\": -2}\n");
    EXPECT_EQ(ruxtool({}).status, 2);
    EXPECT_EQ(ruxtool({"amf-info"}).status, 2);
    EXPECT_EQ(ruxtool({"amf-info", "a", "b"}).status, 2);
    EXPECT_EQ(ruxtool({"amf-dump", "x"}).status, 2);
}

} // namespace
