// The whole road of one level through the program, headless, from the first scene:
// home screen, a mode, level 1 won with its solution, "next", and back on the level
// selection with level 2 open. Once per mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

TEST(MenuRoadScenario, FromTheFirstSceneToLevelTwoOpenInEitherMode) {
    struct Case {
        const char* mode;
        const char* selection;  // the selection scene the home screen opens
    };
    for (Case c : {Case{"normal", "SelectLevel"}, Case{"time", "SelectLevel Time"}}) {
        SCOPED_TRACE(c.mode);
        std::string dir = test::FreshDir(std::string("snip_menu_") + c.mode);
        auto run = test::RunProgram({"--headless", "--frames", "720", "--scene", "First", "--input",
                                     std::string(SNIP_SOURCE_DIR) + "/data/scripts/menu_" + c.mode + ".txt",
                                     "--data-dir", dir, "--frame-times", dir + "/frames.tsv"});
        ASSERT_EQ(run.exitCode, 0) << run.out;
        std::vector<std::string> scenes;
        for (auto& e : run.Named("scene_loaded")) scenes.push_back(e["scene"]);
        EXPECT_EQ(scenes, (std::vector<std::string>{"First", "Home", c.selection, "Level", "SelectLevel"})) << run.out;

        auto won = run.Named("level_won");
        ASSERT_EQ(won.size(), 1u) << run.out;
        EXPECT_EQ(won[0]["level"], 1);
        EXPECT_EQ(won[0]["mode"], c.mode);
        EXPECT_EQ(won[0]["stars"], 3);

        auto shown = run.Named("level_select");
        ASSERT_EQ(shown.size(), 2u) << run.out;
        EXPECT_EQ(shown[0]["unlocked_level"], 1);
        EXPECT_EQ(shown[0]["total_stars"], 0);
        EXPECT_EQ(shown[1]["mode"], c.mode) << "the selection shows the mode that was played";
        EXPECT_EQ(shown[1]["unlocked_level"], 2);
        EXPECT_EQ(shown[1]["total_stars"], 3);
        EXPECT_EQ(shown[1]["page"], 0);

        auto summary = run.Summary();
        EXPECT_EQ(summary["scene"], "SelectLevel");
        EXPECT_TRUE(summary.contains("frameMsMedian") && summary.contains("frameMsMax")) << summary.dump();
        EXPECT_EQ(summary["errors"], 0) << run.out;

        // The frame times: a header, then one line per frame naming the scene the
        // frame began in, with times that add up.
        std::ifstream in(dir + "/frames.tsv");
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, "# frame\tscene\tupdate_ms\tphysics_ms\tdraw_ms\ttotal_ms");
        int lines = 0;
        std::vector<std::string> seen;
        while (std::getline(in, line)) {
            std::vector<std::string> cols;
            std::stringstream ss(line);
            for (std::string col; std::getline(ss, col, '\t');) cols.push_back(col);
            ASSERT_EQ(cols.size(), 6u) << line;
            ++lines;
            EXPECT_EQ(std::stoi(cols[0]), lines) << line;
            if (seen.empty() || seen.back() != cols[1]) seen.push_back(cols[1]);
            double update = std::stod(cols[2]), physics = std::stod(cols[3]), draw = std::stod(cols[4]),
                   total = std::stod(cols[5]);
            EXPECT_EQ(draw, 0) << "nothing is drawn headless: " << line;
            EXPECT_GE(physics, 0) << line;
            EXPECT_NEAR(update + physics + draw, total, 0.0025) << line;
        }
        EXPECT_EQ(lines, summary["frames"].get<int>());
        EXPECT_EQ(seen, scenes) << "frames begin in the scenes in the order they were loaded";
    }
}

}  // namespace
}  // namespace snip
