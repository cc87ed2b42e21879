// The program itself, headless: the Demo sample scene and a broken scene file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

// Starts the program as its own run for each check, with a frame limit and a data folder from
// FreshDir, then judges it by exit code, named events and summary. Two tests use the Demo scene,
// one of them with an input script; the third writes its own small content folder to provoke load
// errors. Event counts are asserted before the first event is indexed, so an empty list ends the
// test with the run's output.
TEST(DemoScene, RunsWithTriggerEventsAndNoErrors) {
    auto run =
        test::RunProgram({"--headless", "--frames", "300", "--scene", "Demo", "--data-dir", test::FreshDir("demo")});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto loaded = run.Named("scene_loaded");
    ASSERT_EQ(loaded.size(), 1u) << run.out;
    EXPECT_EQ(loaded[0]["scene"], "Demo");
    auto enters = run.Named("trigger_enter");
    auto exits = run.Named("trigger_exit");
    ASSERT_GE(enters.size(), 1u) << run.out;
    EXPECT_EQ(enters[0]["other"], "Ball") << run.out;
    EXPECT_GE(exits.size(), 1u) << run.out;
    auto summary = run.Summary();
    EXPECT_EQ(summary["frames"], 300);
    EXPECT_EQ(summary["errors"], 0) << run.out;
    // Stricter than the error count above: a log event of any level fails the test.
    EXPECT_EQ(run.Named("log").size(), 0u) << run.out;
}

TEST(DemoScene, ButtonBoundInDataAnswersATap) {
    auto run = test::RunProgram({"--headless", "--frames", "120", "--scene", "Demo", "--input",
                                 std::string(SNIP_SOURCE_DIR) + "/data/scripts/demo.txt", "--data-dir",
                                 test::FreshDir("demo")});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto presses = run.Named("button_pressed");
    ASSERT_EQ(presses.size(), 1u) << run.out;
    EXPECT_EQ(presses[0]["value"], 7);
}

TEST(DemoScene, BrokenSceneFileFailsWithFileAndPath) {
    std::string content = test::FreshDir("broken_content");
    std::filesystem::create_directories(content + "/scenes");
    std::ofstream(content + "/scenes/index.json") << R"({"scenes": ["Broken", "Typo"]})";
    std::ofstream(content + "/scenes/Broken.json") << R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody2D", "mass": "heavy"}]}]})";
    // Broken.json above is valid JSON with a string where a number belongs; this one has a stray
    // comma before the bracket on its second line, so parsing itself fails there.
    std::ofstream(content + "/scenes/Typo.json") << "{\"objects\": [\n  {\"name\": \"A\",]\n}";
    struct Case {
        const char* scene;
        const char* message;
    };
    // The path counts from zero: /objects/0/components/0/mass is the first component of the first
    // object. "Nowhere" has neither a list entry nor a file.
    const Case cases[] = {
        {"Broken", "Broken.json: at /objects/0/components/0/mass: expected a number, got \"heavy\""},
        {"Typo", "Typo.json: at /: malformed JSON at line 2"},
        {"Nowhere", "'Nowhere' couldn't be loaded because it is not in the scene list"},
    };
    for (auto& c : cases) {
        auto run = test::RunProgram({"--headless", "--frames", "10", "--scene", c.scene, "--content", content,
                                     "--data-dir", test::FreshDir("broken")});
        EXPECT_NE(run.exitCode, 0) << c.scene;
        auto logs = run.Named("log");
        ASSERT_EQ(logs.size(), 1u) << run.out;
        EXPECT_EQ(logs[0]["level"], "error");
        // A substring search, so text around the expected message, such as a folder before the
        // file name, does not matter.
        EXPECT_NE(logs[0]["message"].get<std::string>().find(c.message), std::string::npos) << run.out;
        EXPECT_EQ(run.Summary()["loaded"], false);
    }
}

}  // namespace
}  // namespace snip
