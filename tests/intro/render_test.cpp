// What ruxrender tells and writes beyond its traces: the warnings about the palette and the
// music, the line that names a file the intro could not load, the terminal it leaves as it
// was, the summary, the 1600 x 1200 PNGs and the pixel shape of the small ones, the video
// read back by ffprobe, and the runs that end before their outputs are whole.
#include "runner.h"

#include <formats/file.h>
#include <formats/png.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace intro_test;

constexpr double kPeriod = 800.0 * 449.0 / 25175000.0; // one retrace, in seconds

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The program `name` on the PATH, or "" when there is none.
std::string onPath(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string readText(const fs::path &path) {
    const std::vector<std::uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::set<std::string> namesIn(const fs::path &dir) {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

formats::PngPicture pngOf(const fs::path &path) {
    const auto bytes = formats::readFile(path.string());
    EXPECT_TRUE(bytes) << path;
    auto read = formats::readPngPicture(bytes ? *bytes : std::vector<std::uint8_t>{});
    EXPECT_TRUE(read) << path << ": " << read.fault().what;
    return read ? read.value() : formats::PngPicture{};
}

TEST(RuxrenderSummary, EveryFinishedRunEndsWithFramesSecondsAndTheFilesWritten) {
    fs::path dir = dataCopy("summary");
    const fs::path wav = dir / "out.wav";
    RunResult r = render(dir, {"--stop-after", "10", "--png-dir", (dir / "png").string(),
                               "--png-every", "5", "--wav", wav.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    const std::string &summary = lines[0];
    EXPECT_EQ(summary.rfind("ruxrender: 10 frames, 0.14 s of the show, made in ", 0), 0u)
        << summary;
    const std::string files = "; written: 2 PNGs in " + (dir / "png").string() + ", " +
                              (dir / "trace.tsv").string() + ", " + wav.string();
    ASSERT_GE(summary.size(), files.size());
    EXPECT_EQ(summary.substr(summary.size() - files.size()), files);
    // Every file has its own name, none its partial one.
    for (const std::string &name : namesIn(dir))
        EXPECT_EQ(name.find("partial"), std::string::npos) << name;
    EXPECT_TRUE(fs::is_regular_file(wav));

    // A run that the toolkit's fatal exit ends still has its summary.
    fs::remove(dir / "prod.spr");
    r = render(dir, {});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(linesOf(r.err).back().rfind("ruxrender: 1 frame, 0.01 s of the show, made in ", 0),
              0u)
        << r.err;
}

// The outputs of a run that a fatal exit ends are finished and take their own names: a trace
// and a sound log in the folder, and no partial file.
void expectWholeOutputs(const fs::path &dir) {
    for (const char *name : {"trace.tsv", "calls"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
    for (const std::string &name : namesIn(dir))
        EXPECT_EQ(name.find("partial"), std::string::npos) << name;
}

TEST(RuxrenderFatalExit, NamesTheFileTheIntroCouldNotLoadAndTheCheckThatTells) {
    const struct {
        const char *file;
        bool remove;
        const char *message;
    } cases[] = {
        {"sky.spr", true, "Error Opening Sprite File for read!"},
        {"harto.spr", false, "Invalid Header in Sprite File!"},
    };
    for (const auto &c : cases) {
        fs::path dir = dataCopy(c.file);
        if (c.remove)
            fs::remove(dir / c.file);
        else
            formats::writeFile((dir / c.file).string(), std::vector<std::uint8_t>{'P', 'E', 'L'});
        RunResult r = render(dir, {"--sound-log", (dir / "calls").string()});
        EXPECT_EQ(r.status, 255) << c.file;
        EXPECT_EQ(r.out, c.message);
        const std::string folder = fs::canonical(dir).string();
        const auto lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_EQ(lines[0], "ruxrender: could not load " + std::string(c.file) + " from " + folder +
                                "; \"ruxtool check " + folder + "\" tells what is wrong");
        expectWholeOutputs(dir);
    }
    // The sound start-up's fatal exit comes after every file has loaded: no file is named.
    fs::path dir = dataCopy("nocard");
    RunResult r = render(dir, {"--card", "none", "--sound-log", (dir / "calls").string()});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "Couldn't find sound card\n\rAborting Intro...");
    EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
    expectWholeOutputs(dir);
}

// The toolkit's fatal exit clears the text screen; a headless run has none, and the terminal
// it was started from keeps what it showed: the intro's message is the first thing written.
TEST(RuxrenderFatalExit, LeavesTheTerminalItWasStartedFromUncleared) {
    fs::path dir = dataCopy("tty");
    fs::remove(dir / "sky.spr");
    const auto r = testsupport::runOnTerminal(RUXRENDER_PATH, {"--data", dir.string()});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out.rfind("Error Opening Sprite File for read!\r\n", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("\x1b[2J"), std::string::npos) << r.out;
}

// From a folder holding only the palette the toolkit's message ends without a line break:
// where standard output and standard error are one file or one pipe, ruxrender's own line
// begins a line of its own, and only then; standard output alone is the message as it stands.
TEST(RuxrenderFatalExit, ItsOwnLineBeginsALineWhereBothOutputsAreOne) {
    fs::path dir = dataCopy("one_output");
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename() != "intro2.pal") fs::remove_all(e.path());
    const std::string folder = fs::canonical(dir).string();
    const std::string named = "ruxrender: could not load prod.spr from " + folder + ";";
    const struct {
        const char *how;
        const char *command;
    } cases[] = {
        {"one file", "\"$0\" >all 2>&1"},
        {"one pipe", "\"$0\" 2>&1 | cat >all"},
        {"two files", "\"$0\" >out 2>err"},
    };
    for (const auto &c : cases) {
        for (const char *f : {"all", "out", "err"}) fs::remove(dir / f);
        const auto r =
            testsupport::runProgram("/bin/sh", {"-c", c.command, RUXRENDER_PATH}, dir.string());
        EXPECT_EQ(r.err, "") << c.how;
        std::string all = readText(dir / "all");
        if (std::string(c.how) == "two files") {
            EXPECT_EQ(readText(dir / "out"), "Error Opening Sprite File for read!");
            all = readText(dir / "err");
            EXPECT_EQ(all.rfind("ruxrender: ", 0), 0u) << all;
            EXPECT_NE(all.find(named), std::string::npos) << all;
        } else {
            EXPECT_NE(all.find("\nError Opening Sprite File for read!\n" + named),
                      std::string::npos)
                << c.how << ":\n"
                << all;
        }
        EXPECT_EQ(all.find("\n\n"), std::string::npos) << c.how << ":\n" << all;
        EXPECT_EQ(all.back(), '\n') << c.how;
    }
}

TEST(RuxrenderPngs, ScaledPngsAre1600By1200AndSmallOnesRecordThePixelShape) {
    fs::path dir = dataCopy("scale");
    RunResult small = render(
        dir, {"--stop-after", "200", "--png-every", "199", "--png-dir", (dir / "small").string()});
    RunResult big = render(dir, {"--stop-after", "200", "--png-every", "199", "--png-dir",
                                 (dir / "big").string(), "--png-scale"});
    ASSERT_EQ(small.status, 0) << small.err;
    ASSERT_EQ(big.status, 0) << big.err;
    const formats::PngPicture s = pngOf(dir / "small" / "frame_00199.png");
    const formats::PngPicture b = pngOf(dir / "big" / "frame_00199.png");
    ASSERT_EQ(s.image.width, 320);
    ASSERT_EQ(s.image.height, 200);
    ASSERT_TRUE(s.ppu);
    EXPECT_EQ(s.ppu->across, 6u);
    EXPECT_EQ(s.ppu->down, 5u);
    ASSERT_EQ(b.image.width, 1600);
    ASSERT_EQ(b.image.height, 1200);
    EXPECT_FALSE(b.ppu) << "the big pixels are square";
    // Every pixel of the show is a block 5 wide and 6 high.
    std::size_t wrong = 0;
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            for (int k = 0; k < 4; ++k)
                wrong +=
                    b.rgba[(std::size_t(y) * 1600 + std::size_t(x)) * 4 + std::size_t(k)] !=
                    s.rgba[(std::size_t(y / 6) * 320 + std::size_t(x / 5)) * 4 + std::size_t(k)];
    EXPECT_EQ(wrong, 0u);
}

// ---- The video --------------------------------------------------------------------------

using Json = nlohmann::json;

Json probe(const fs::path &video) {
    const auto r = testsupport::runProgram(
        onPath("ffprobe"), {"-v", "error", "-count_frames", "-show_entries",
                            "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,"
                            "channels,nb_read_frames:format=duration",
                            "-of", "json", video.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return Json::parse(r.out.empty() ? "{}" : r.out);
}

double rational(const std::string &s) {
    const auto slash = s.find('/');
    return std::stod(s.substr(0, slash)) / std::stod(s.substr(slash + 1));
}

// Frame `n` of `video` decoded, as RGBA.
formats::PngPicture videoFrame(const fs::path &video, int n, const fs::path &png) {
    const auto r =
        testsupport::runProgram(onPath("ffmpeg"), {"-v", "error", "-y", "-i", video.string(), "-vf",
                                                   "select=eq(n\\," + std::to_string(n) + ")",
                                                   "-frames:v", "1", png.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return pngOf(png);
}

// The sound of `file` (a video or a WAV) decoded to 48 kHz mono.
std::vector<std::int16_t> decodedSound(const fs::path &file, const fs::path &raw) {
    const auto r = testsupport::runProgram(onPath("ffmpeg"),
                                           {"-v", "error", "-y", "-i", file.string(), "-vn", "-ac",
                                            "1", "-ar", "48000", "-f", "s16le", raw.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto bytes = readFile(raw);
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

// Seconds to the first sample louder than a thirtieth of full scale: the music's first note.
double onset(const std::vector<std::int16_t> &sound) {
    const auto loud = std::find_if(sound.begin(), sound.end(),
                                   [](std::int16_t v) { return std::abs(int(v)) > 1000; });
    return double(loud - sound.begin()) / 48000;
}

// The mean difference of two RGBA pictures of one size, in eight-bit levels.
double meanDifference(const formats::PngPicture &a, const formats::PngPicture &b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / double(a.rgba.size() / 4 * 3);
}

struct VideoCase {
    const char *file, *videoCodec, *audioCodec;
    int keyAt;
};

void PrintTo(const VideoCase &c, std::ostream *os) {
    *os << c.file;
}

class RuxrenderVideo : public testing::TestWithParam<VideoCase> {
  protected:
    void SetUp() override {
        if (onPath("ffmpeg").empty() || onPath("ffprobe").empty())
            GTEST_SKIP() << "ffmpeg and ffprobe are not installed: no video is made or read";
    }
};

TEST_P(RuxrenderVideo, HasThePictureAndTheSoundInStepAtTheVgasRate) {
    const VideoCase &c = GetParam();
    fs::path dir = dataCopy("video");
    const fs::path video = dir / c.file;
    const fs::path wav = dir / "show.wav";
    RunResult r = render(dir, {"--key-at", std::to_string(c.keyAt), "--video", video.string(),
                               "--wav", wav.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(linesOf(r.err).back().find(video.string()), std::string::npos) << r.err;

    const Json info = probe(video);
    ASSERT_TRUE(info.contains("streams")) << info.dump();
    Json picture, sound;
    for (const Json &s : info["streams"]) (s["codec_type"] == "video" ? picture : sound) = s;
    ASSERT_FALSE(picture.is_null()) << info.dump();
    ASSERT_FALSE(sound.is_null()) << "no sound stream: " << info.dump();
    EXPECT_EQ(picture["codec_name"], c.videoCodec);
    EXPECT_EQ(picture["width"], 1600);
    EXPECT_EQ(picture["height"], 1200);
    EXPECT_NEAR(rational(picture["r_frame_rate"]), 25175000.0 / (800 * 449), 1e-3);
    EXPECT_EQ(sound["codec_name"], c.audioCodec);
    EXPECT_EQ(sound["channels"], 2);
    // One frame a retrace, after the black one that stands for the time before the first.
    const std::size_t frames = r.trace.size();
    EXPECT_EQ(std::stoul(picture["nb_read_frames"].get<std::string>()), frames + 1);
    EXPECT_NEAR(std::stod(info["format"]["duration"].get<std::string>()), (frames + 1) * kPeriod,
                2 * kPeriod);

    // The sound starts where the WAV's does, which starts at time 0 of the retraces, and
    // lasts as long.
    const auto inVideo = decodedSound(video, dir / "video.raw");
    const auto inWav = decodedSound(wav, dir / "wav.raw");
    ASSERT_FALSE(inVideo.empty());
    EXPECT_NEAR(onset(inVideo), onset(inWav), 0.002);
    EXPECT_GT(onset(inWav), 0.01) << "the music starts after the sound start-up";
    EXPECT_NEAR(double(inVideo.size()) / 48000, double(inWav.size()) / 48000, 0.025);
    EXPECT_NEAR(double(inVideo.size()) / 48000, (frames + 1) * kPeriod, 2 * kPeriod);

    // Video frame k + 1 is retrace k: frames 0 and 1 are black (the picture before the first
    // retrace, and page 1 still empty at it), frame 2 the first picture of the show.
    // The runs are alike: a run of two retraces has the same pictures.
    RunResult pngs =
        render(dir, {"--stop-after", "2", "--png-dir", (dir / "png").string(), "--png-scale"});
    ASSERT_EQ(pngs.status, 0) << pngs.err;
    const formats::PngPicture first = videoFrame(video, 2, dir / "v2.png");
    const formats::PngPicture shown = pngOf(dir / "png" / "frame_00001.png");
    const formats::PngPicture black = videoFrame(video, 1, dir / "v1.png");
    EXPECT_LT(meanDifference(first, shown), 4) << "video frame 2 is not retrace 1";
    EXPECT_GT(meanDifference(black, shown), 20) << "video frame 1 shows the show already";
    EXPECT_LT(meanDifference(videoFrame(video, 0, dir / "v0.png"), black), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, RuxrenderVideo,
                         testing::Values(VideoCase{"show.mp4", "h264", "aac", 140},
                                         VideoCase{"show.webm", "vp9", "opus", 20}),
                         [](const testing::TestParamInfo<VideoCase> &i) {
                             return std::string(i.param.file).substr(5);
                         });

// ---- Runs that end before their outputs are whole ------------------------------------------

TEST(RuxrenderVideoOption, AnFfmpegThatEndsEarlyEndsTheRunWithStatusOneAndNoVideo) {
    fs::path dir = dataCopy("stops");
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "ffmpeg");
        script << "#!/bin/sh\nexit 3\n";
    }
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const fs::path video = dir / "show.mp4";
    const std::set<std::string> before = namesIn(dir);
    const auto r = testsupport::runProgram("/usr/bin/env", {"PATH=" + bin.string(), RUXRENDER_PATH,
                                                            "--data", dir.string(), "--key-at",
                                                            "500", "--video", video.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const auto lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    const std::string start =
        "ruxrender: " + video.string() + ": ffmpeg ended with status 3; stopped after ";
    const std::string end = "; left unfinished and removed: " + video.string();
    EXPECT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
    ASSERT_GE(lines[0].size(), end.size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - end.size()), end) << lines[0];
    EXPECT_EQ(namesIn(dir), before) << "neither show.mp4 nor show.partial.mp4 is left";
}

// SIGINT (Ctrl+C) or SIGTERM in the middle of the show: one line tells it and the outputs
// left unfinished, their partial files are removed, and the status is 128 + the signal.
TEST(RuxrenderInterrupted, ASignalEndsTheRunWithOneLineAndNoUnfinishedFile) {
    if (onPath("ffmpeg").empty()) GTEST_SKIP() << "ffmpeg is not installed: no video is made";
    const struct {
        int signal, status;
        const char *name, *what;
    } cases[] = {
        {SIGINT, 130, "int", "interrupted by SIGINT"},
        {SIGTERM, 143, "term", "terminated by SIGTERM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = dataCopy(c.name);
        const std::set<std::string> before = namesIn(dir);
        const fs::path video = dir / "show.mp4", wav = dir / "show.wav", trace = dir / "trace";
        testsupport::Process run(RUXRENDER_PATH,
                                 {"--data", dir.string(), "--video", video.string(), "--wav",
                                  wav.string(), "--trace", trace.string()});
        // Under way: the sound has reached the WAV's partial file, which keeps the extension;
        // a name without one gets ".partial".
        const fs::path partialWav = dir / "show.partial.wav";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (std::error_code ec; std::chrono::steady_clock::now() < until;) {
            const auto size = fs::file_size(partialWav, ec);
            // (A WAV under its own name already is the fault this test looks for.)
            if ((!ec && size >= 100000) || fs::exists(wav)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(fs::exists(dir / "show.partial.mp4"));
        EXPECT_TRUE(fs::exists(dir / "trace.partial"));
        EXPECT_FALSE(fs::exists(video));
        kill(run.pid(), c.signal);
        const auto r = run.wait();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        const auto lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        const std::string end = "; left unfinished and removed: " + trace.string() + ", " +
                                wav.string() + ", " + video.string();
        const std::string start = "ruxrender: " + std::string(c.what) + "; stopped after ";
        ASSERT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
        // At once, not at the end of the show's 6,500 frames.
        EXPECT_LT(std::stol(lines[0].substr(start.size())), 3000) << lines[0];
        ASSERT_GE(lines[0].size(), end.size());
        EXPECT_EQ(lines[0].substr(lines[0].size() - end.size()), end) << lines[0];
        EXPECT_EQ(namesIn(dir), before);
    }
}

TEST(RuxrenderVideoOption, WithoutFfmpegSaysSoAndEndsWithStatusOne) {
    fs::path dir = dataCopy("noffmpeg");
    const auto r = testsupport::runProgram("/usr/bin/env",
                                           {"PATH=" + dir.string(), RUXRENDER_PATH, "--data",
                                            dir.string(), "--video", (dir / "show.mp4").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ruxrender: --video needs ffmpeg, and there is none on the PATH (on Debian: "
                     "apt-get install ffmpeg)\n");
}

} // namespace
