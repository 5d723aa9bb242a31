// The whole traces of a few ruxrender runs on the generated data, compared line by line with
// the golden traces kept beside this file. A difference is reported as the first frame and
// column that differ, with both values; README.md there says when rewriting them is right.
#include <support/process.h>
#include <support/scratch.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GoldenRun {
    std::string name;              // the golden trace is <name>.tsv
    std::vector<std::string> args; // ruxrender's options besides --data and --trace
};

void PrintTo(const GoldenRun &run, std::ostream *os) {
    *os << "ruxrender";
    for (const std::string &a : run.args) *os << " " << a;
}

// The runs of runs.txt: a name and then the options on each line; '#' starts a comment line.
std::vector<GoldenRun> listedRuns() {
    std::vector<GoldenRun> runs;
    std::ifstream in(fs::path(RUX_GOLDEN_DIR) / "runs.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        GoldenRun run;
        if (!(words >> run.name) || run.name[0] == '#') continue;
        for (std::string a; words >> a;) run.args.push_back(a);
        runs.push_back(run);
    }
    return runs;
}

std::vector<std::string> linesOf(const fs::path &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fieldsOf(const std::string &line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    return fields;
}

// The frame number at the start of a trace line.
std::string frameOf(const std::string &line) {
    const std::vector<std::string> fields = fieldsOf(line);
    return fields.empty() ? "(blank line)" : fields[0];
}

// The first difference between a trace and its golden copy in words, or "" when they are the
// same: the header, else the first frame that differs with the column's name and both values,
// else which of the two goes on longer.
std::string firstDifference(const std::vector<std::string> &run,
                            const std::vector<std::string> &golden) {
    if (golden.empty()) return "the golden trace is missing or empty";
    if (run.empty()) return "the run wrote no trace";
    if (run[0] != golden[0])
        return "the header is \"" + run[0] + "\", the golden trace has \"" + golden[0] + "\"";
    const std::vector<std::string> columns = fieldsOf(golden[0]);
    const std::size_t common = std::min(run.size(), golden.size());
    for (std::size_t i = 1; i < common; ++i) {
        if (run[i] == golden[i]) continue;
        const std::vector<std::string> got = fieldsOf(run[i]), want = fieldsOf(golden[i]);
        for (std::size_t c = 0; c < std::max(got.size(), want.size()); ++c) {
            const std::string g = c < got.size() ? got[c] : "(nothing)";
            const std::string w = c < want.size() ? want[c] : "(nothing)";
            if (g == w) continue;
            const std::string column =
                c < columns.size() ? columns[c] : "column " + std::to_string(c + 1);
            return "frame " + frameOf(golden[i]) + ": " + column + " is " + g +
                   ", the golden trace has " + w;
        }
    }
    if (run.size() == golden.size()) return "";
    const bool runLonger = run.size() > golden.size();
    const std::string next = frameOf((runLonger ? run : golden)[common]);
    return std::to_string(run.size() - 1) + " frames in the run, " +
           std::to_string(golden.size() - 1) + " in the golden trace: frame " + next +
           (runLonger ? " is only in the run" : " is missing from the run");
}

TEST(FirstDifference, NamesTheFirstFrameAndColumnThatDiffer) {
    const std::string header = "frame\ttime\tpage\tcrc";
    const std::vector<std::string> golden = {header, "0\t0.01\t1\taaaa", "1\t0.02\t0\tbbbb",
                                             "2\t0.03\t1\tcccc"};
    struct Case {
        std::vector<std::string> run;
        std::string difference;
    };
    const Case cases[] = {
        {golden, ""},
        {{header, "0\t0.01\t1\taaaa", "1\t0.02\t0\tbbbx", "2\t0.03\t0\tcccx"},
         "frame 1: crc is bbbx, the golden trace has bbbb"},
        {{header, "0\t0.01\t1\taaaa", "1\t0.02\t1\tbbbb", "2\t0.03\t1\tcccc"},
         "frame 1: page is 1, the golden trace has 0"},
        {{header, "0\t0.01\t1\taaaa", "1\t0.02\t0"},
         "frame 1: crc is (nothing), the golden "
         "trace has bbbb"},
        {{header, "0\t0.01\t1\taaaa"},
         "1 frames in the run, 3 in the golden trace: frame 1 is "
         "missing from the run"},
        {{golden[0], golden[1], golden[2], golden[3], "3\t0.04\t0\tdddd"},
         "4 frames in the run, 3 in the golden trace: frame 3 is only in the run"},
        {{"frame\ttime\tcrc"},
         "the header is \"frame\ttime\tcrc\", the golden trace has \"" + header + "\""},
        {{}, "the run wrote no trace"},
    };
    for (const Case &c : cases) EXPECT_EQ(firstDifference(c.run, golden), c.difference);
}

class Golden : public testing::TestWithParam<GoldenRun> {};

TEST_P(Golden, TraceIsTheGoldenTrace) {
    const GoldenRun &run = GetParam();
    const fs::path trace = testsupport::scratchDir() / "trace.tsv";
    std::vector<std::string> args = {"--data", RUX_DATA_DIR, "--trace", trace.string()};
    args.insert(args.end(), run.args.begin(), run.args.end());
    const testsupport::ProcessResult r = testsupport::runProgram(RUXRENDER_PATH, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string difference =
        firstDifference(linesOf(trace), linesOf(fs::path(RUX_GOLDEN_DIR) / (run.name + ".tsv")));
    EXPECT_TRUE(difference.empty())
        << run.name << ".tsv: " << difference << "\n(when the picture or the show was changed on "
        << "purpose, `make golden` rewrites the golden traces: see tests/golden/README.md)";
}

INSTANTIATE_TEST_SUITE_P(Runs, Golden, testing::ValuesIn(listedRuns()),
                         [](const testing::TestParamInfo<GoldenRun> &i) { return i.param.name; });

} // namespace
