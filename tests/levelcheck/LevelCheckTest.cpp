// The level checker and solver inside the test process, on the shipped content:
// workers hand results back in order, the lint names each authoring fault, a
// shipped level passes every check while a script that misses its timing fails
// with the window named, replays repeat, and the solver finds 3 stars for level 3
// from an empty solutions folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "levelcheck/LevelCheck.h"
#include "levelcheck/LevelLint.h"
#include "levelcheck/LevelSim.h"
#include "levelcheck/Solver.h"
#include "levelcheck/Workers.h"
#include "support/TestFiles.h"

namespace snip::check {
namespace {

namespace fs = std::filesystem;

std::string Data() { return std::string(SNIP_SOURCE_DIR) + "/data"; }

CheckConfig Config(const std::string& solutions = Data() + "/solutions") {
    CheckConfig c;
    c.levelsDir = Data() + "/levels";
    c.solutionsDir = solutions;
    c.jobs = 2;
    return c;
}

LevelEntry Entry(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "/%03d.json", level);
    return {{level, false}, Data() + "/levels" + name};
}

bool Mentions(const std::vector<std::string>& findings, const std::string& part) {
    for (auto& f : findings)
        if (f.find(part) != std::string::npos) return true;
    return false;
}

TEST(Workers, ResultsComeBackInTaskOrderAndACrashIsNamed) {
    auto results = RunParallel(9, 3, [](int i) {
        if (i == 4) std::raise(SIGKILL);  // a worker that dies mid-task
        return std::to_string(i * i);
    }, "crashed");
    ASSERT_EQ(results.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(results[i], i == 4 ? "crashed" : std::to_string(i * i)) << i;
}

TEST(LevelLint, EachAuthoringFaultIsNamed) {
    std::string dir = test::FreshDir("lint");
    struct Case {
        const char* json;
        const char* finding;
    } cases[] = {
        {R"({"level":1,"creature":[0,-3.4],"candy":[0,1],"ropes":[{"anchor":[0,3]}],"stars":[[0,0],[0,-1]]})",
         "has 2 stars"},
        {R"({"level":1,"creature":[0,-3.4],"candy":[0,-1],"ropes":[{"anchor":[0,4]}],"stars":[[0,0],[0,-1],[0,-2]]})",
         "25 links hold 4.5"},
        {R"({"level":1,"creature":[0,-3.4],"candy":[0,1],"ropes":[{"anchor":[-0.5,3]},{"anchor":[-0.4,3.1]}],
            "stars":[[0,0],[0,-1],[0,-2]]})",
         "share an anchor"},
        {R"({"level":1,"creature":[0,-3.4],"candy":[0,1],"ropes":[{"anchor":[0,3]}],
            "suspensions":[{"position":[0,0],"radius":0.6,"ropeLength":0.8}],"stars":[[0,0],[0,-1],[0,-2]]})",
         "under its radius plus 0.5"},
        {R"({"level":1,"creature":[0,-3.4],"candy":[2.7,4.6],"ropes":[{"anchor":[2.7,4.9]}],
            "stars":[[0,0],[0,-1],[0,-2]]})",
         "can only be cut under the HUD"},
        // A spider on a 1.5-unit rope, and one on a ring building 1.5 units, arrive too soon.
        {R"({"level":1,"creature":[0,-3.4],"candy":[0,1.5],"ropes":[{"anchor":[0,3],"spider":true}],
            "stars":[[0,0],[0,-1],[0,-2]]})",
         "rope 1 carries a spider but is 1.50 units long"},
        {R"({"level":1,"creature":[0,-3.4],"candy":[0,1],"ropes":[{"anchor":[0,3]}],
            "suspensions":[{"position":[0,0],"ropeLength":1.5,"spider":{"speed":0.4}}],"stars":[[0,0],[0,-1],[0,-2]]})",
         "ring 1 carries a spider but its ropeLength is 1.50"},
    };
    for (auto& c : cases) {
        std::ofstream(dir + "/001.json") << c.json;
        std::string error;
        auto lv = ReadLevel(dir + "/001.json", error);
        ASSERT_TRUE(lv) << error;
        EXPECT_TRUE(Mentions(Lint(*lv), c.finding)) << c.finding;
    }
    // A star placed as a moving object is one of the three.
    std::ofstream(dir + "/001.json")
        << R"({"level":1,"creature":[0,-3.4],"candy":[0,1],"ropes":[{"anchor":[0,3]}],"stars":[[0,0],[0,-1]],
              "objects":[{"template":"StarLine","position":[0,-2]}]})";
    {
        std::string error;
        auto lv = ReadLevel(dir + "/001.json", error);
        ASSERT_TRUE(lv) << error;
        EXPECT_FALSE(Mentions(Lint(*lv), "stars, not 3"));
    }
    // Spider ropes of 1.6 units (taut, slack, a ring's) are long enough.
    std::ofstream(dir + "/001.json")
        << R"({"level":1,"creature":[0,-3.4],"candy":[0,1.4],"ropes":[{"anchor":[-0.4,3],"spider":true},
              {"anchor":[0.4,2.6],"ropeLength":1.6,"spider":true}],
              "suspensions":[{"position":[0,0],"ropeLength":1.6,"spider":true}],"stars":[[0,0],[0,-1],[0,-2]]})";
    {
        std::string error;
        auto lv = ReadLevel(dir + "/001.json", error);
        ASSERT_TRUE(lv) << error;
        EXPECT_FALSE(Mentions(Lint(*lv), "carries a spider"));
    }
    std::ofstream(dir + "/001.json") << R"({"level":1,"creature":[0,-3.4],"candy":[0,1],"ropes":[{"anchor":3}]})";
    std::string error;
    EXPECT_FALSE(ReadLevel(dir + "/001.json", error));
    EXPECT_NE(error.find("001.json: at /ropes/0/anchor: expected [x, y], got 3"), std::string::npos) << error;
    std::ofstream(dir + "/001.json")
        << R"({"level":1,"creature":[0,-3.4],"candy":[0,1],"ropes":[{"anchor":[0,3],"spider":{"speed":0}}]})";
    EXPECT_FALSE(ReadLevel(dir + "/001.json", error));
    EXPECT_NE(error.find("at /ropes/0/spider/speed: expected a number above 0"), std::string::npos) << error;
}

// The human-paced replay: the first action moves to 3 s; with lightning bands, by whole
// cycles of every band instead (the phase the script was timed to comes back).
TEST(HumanPace, WaitsWholeLightningCyclesPastTheReadingTime) {
    struct Case {
        double first;
        std::vector<float> periods;
        double expectFirst;
    };
    const Case cases[] = {
        {1.0, {}, 3.0},           // no bands: read for 3 s
        {2.1, {7.0f}, 9.1},       // one band of 3.5 s phases: a whole cycle later
        {2.1, {4.0f}, 6.1},       // the first cycle already past 3 s
        {0.5, {4.0f, 7.0f}, 28.5},  // two bands: a shift both cycles divide
        {3.5, {7.0f}, 3.5},       // already after the reading time: unchanged
    };
    for (const Case& c : cases) {
        char text[128];
        std::snprintf(text, sizeof text, "coords world\nat %.2f swipe 0 1 to 1 1 over 0.1\nat %.2f tap 0 0\n", c.first,
                      c.first + 0.5);
        auto [paced, extra] = HumanPaced(InputScript::Parse(text), c.periods);
        ASSERT_EQ(paced.gestures().size(), 2u);
        EXPECT_NEAR(paced.gestures()[0].start, c.expectFirst, 1e-6) << c.first << " with " << c.periods.size();
        EXPECT_NEAR(paced.gestures()[1].start - paced.gestures()[0].start, 0.5, 1e-6) << "the gap stays";
        EXPECT_NEAR(extra, 0.5, 1e-6) << "a person needs 1 s between actions";
    }
}

class LevelCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LevelSim::Init(Data()); }
};

TEST_F(LevelCheckTest, AShippedLevelPassesAndAMistimedScriptFailsOnItsWindow) {
    LevelReport ok = CheckLevel(Entry(3), Config());
    EXPECT_TRUE(ok.ok()) << (ok.failures.empty() ? "" : ok.failures.front());
    EXPECT_EQ(ok.stars, 3);
    ASSERT_EQ(ok.windows.size(), 2u);
    for (auto& w : ok.windows) EXPECT_GE(std::min(w.early, w.late), 0.15 - 1e-9) << "action " << w.action;

    // The same level with its second cut late, near the end of what still works: the
    // script still wins, but the window of that cut is too narrow to ship.
    InputScript stored = InputScript::Load(SolutionPath(Data() + "/solutions", {3, false}));
    double late = ok.windows[1].late - 1.0 / 60;
    InputScript shifted = ShiftGesture(stored, 1, late);
    LevelReport bad = CheckLevel(Entry(3), Config(), &shifted);
    EXPECT_EQ(bad.stars, 3);
    EXPECT_TRUE(Mentions(bad.failures, "action 2 works from")) << (bad.failures.empty() ? "passed" : bad.failures.front());
}

TEST_F(LevelCheckTest, LevelsOfAnotherFolderArePlayedFromThatFolder) {
    // Level 1's layout and script stored as level 3 elsewhere: checked from that folder,
    // it is level 1 that is linted and played (the content's own level 3, Pendulum, would
    // lose with this script).
    std::string levels = test::FreshDir("other_levels"), solutions = test::FreshDir("other_solutions");
    std::ifstream in(Data() + "/levels/001.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = text.find("\"level\": 1");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "\"level\": 3");
    std::ofstream(levels + "/003.json") << text;
    fs::copy_file(SolutionPath(Data() + "/solutions", {1, false}), SolutionPath(solutions, {3, false}));

    auto entries = FindLevels(levels);
    ASSERT_EQ(entries.size(), 1u);
    CheckConfig config = Config(solutions);
    config.levelsDir = levels;
    LevelReport r = CheckLevel(entries[0], config);
    EXPECT_EQ(r.name, "First Snip");
    EXPECT_EQ(r.stars, 3);
    EXPECT_TRUE(r.ok()) << (r.failures.empty() ? "" : r.failures.front());
}

TEST_F(LevelCheckTest, TwoReplaysGiveTheSameEventLogAndIdleNeverWins) {
    InputScript s = InputScript::Load(SolutionPath(Data() + "/solutions", {5, false}));
    SimOptions opt;
    opt.recordLog = true;
    opt.stopAtComplete = false;
    RunResult a = LevelSim::Run({5, false}, s, opt);
    // An unrelated run in between leaves nothing behind that changes the next one.
    LevelSim::Run({4, false}, InputScript(), SimOptions{});
    RunResult b = LevelSim::Run({5, false}, s, opt);
    EXPECT_FALSE(a.log.empty());
    EXPECT_EQ(a.log, b.log);
    EXPECT_EQ(a.rubiesTaken, std::vector<std::string>{"Ruby 1"});

    SimOptions idle;
    idle.mode = LevelRun::Mode::Time;
    idle.maxFrames = 35 * 60;
    RunResult r = LevelSim::Run({1, false}, InputScript(), idle);
    EXPECT_EQ(r.outcome, RunResult::Outcome::Lost);
    EXPECT_NEAR(r.lostTime, 30.0, 0.05);
}

TEST_F(LevelCheckTest, SolverFindsThreeStarsForLevelThreeWithoutAStoredScript) {
    std::string empty = test::FreshDir("solve3");
    CheckConfig config = Config(empty);
    std::ostringstream log;
    // 40 plans sampled instead of the full search's 240 (minutes in this build): enough
    // to find level 3's script, while a solver that ranks its plans wrongly finds none.
    // CI runs the full search on level 3 with the release build (scripts/check-levels).
    SearchSize size;
    size.samples = 40;
    SolveResult r = Solve(Entry(3), config, log, size);
    ASSERT_TRUE(r.found) << log.str();
    InputScript found = InputScript::Parse(r.script);
    RunResult run = LevelSim::Run({3, false}, found, SimOptions{});
    EXPECT_TRUE(run.ThreeStarWin());
    EXPECT_TRUE(r.passes) << log.str();
}

}  // namespace
}  // namespace snip::check
