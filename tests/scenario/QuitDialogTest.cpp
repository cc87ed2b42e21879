// The first scene, headless: the back key opens the quit question, a second back
// key replaces it with a new one, and its "no" button closes it without quitting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

namespace fs = std::filesystem;

TEST(QuitDialog, BackKeyOpensAndReplacesTheQuestionAndNoClosesIt) {
    std::string script = test::FreshDir("quit_dialog_script") + "/quit.txt";
    // The "no" button sits right of the centre of the 1080 x 1920 design screen.
    std::ofstream(script) << "at 0.5 key escape\n"
                             "at 1.0 key escape\n"
                             "coords screen\n"
                             "at 2.0 tap 740 1180\n";
    auto run = test::RunProgram({"--headless", "--frames", "240", "--scene", "First", "--input", script, "--data-dir",
                                 test::FreshDir("quit_dialog_save")});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto shown = run.Named("dialog_shown");
    ASSERT_EQ(shown.size(), 2u) << run.out;
    for (auto& e : shown) {
        EXPECT_EQ(e["type"], "QuitGame");
        EXPECT_EQ(e["mode"], "REPLACE_CURRENT");
        EXPECT_EQ(e["showing"], true);
        EXPECT_EQ(e["stack"], 1);  // the second took the place of the first
    }
    EXPECT_NEAR(shown[0]["t"].get<double>(), 0.5, 0.05);
    EXPECT_NEAR(shown[1]["t"].get<double>(), 1.0, 0.05);
    auto closed = run.Named("dialog_closed");
    ASSERT_EQ(closed.size(), 2u) << run.out;
    // The replaced one goes after its hide animation; the answered one after its own.
    EXPECT_NEAR(closed[0]["t"].get<double>(), 1.2, 0.05);
    EXPECT_NEAR(closed[1]["t"].get<double>(), 2.2, 0.05);
    bool clicked = false;
    for (auto& s : run.Named("sound")) clicked = clicked || (s["clip"] == "button" && s["t"].get<double>() > 1.9);
    EXPECT_TRUE(clicked) << run.out;
    EXPECT_TRUE(run.Named("quit").empty());
    auto summary = run.Summary();
    EXPECT_EQ(summary["frames"], 240);  // still running: "no" does not quit
    EXPECT_EQ(summary["errors"], 0) << run.out;
}

}  // namespace
}  // namespace snip
