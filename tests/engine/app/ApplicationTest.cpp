/*
 * Checks how the application changes scenes and how it turns frame time into fixed steps. The
 * fixture writes a scene list and small scene files to a temporary folder, so the tests can load,
 * rewrite and break real files. LoadScene queues a load for the end of the frame, LoadSceneNow
 * does it within the call, and PrepareScene reads a file ahead for a later load. A load that fails
 * leaves the current scene in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/SceneList.h"
#include "engine/core/TimeClock.h"
#include "support/TestApp.h"

namespace snip {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("snip_app_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        Write("index.json", R"({"scenes": ["One", "Two", "Broken"]})");
        Write("One.json", R"({"objects": [{"name": "InOne"}]})");
        Write("Two.json", R"({"objects": [{"name": "InTwo"}]})");
        // This is valid JSON with an unknown component type, so it parses and fails while the
        // scene is being built.
        Write("Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
        // The list's order gives the build indices: One is 0, Two is 1, Broken is 2.
        t.app.SetSceneList(std::make_shared<SceneList>(SceneList::Load((dir_ / "index.json").string())));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // text is written out before a following load reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    test::TestApp t;
    std::filesystem::path dir_;
};

TEST_F(ApplicationTest, LoadsAtEndOfFrameKeepingPersistentObjects) {
    ASSERT_TRUE(t.app.LoadSceneNow("One"));
    GameObject* keep = t.scene().CreateObject("Services");
    t.scene().DontDestroyOnLoad(keep);
    Ref<GameObject> keepRef(keep);
    std::vector<std::string> loaded;
    // Added after One has loaded, so the list holds the load of Two alone.
    t.app.sceneLoaded.Add([&](const std::string& n, int i) { loaded.push_back(n + "#" + std::to_string(i)); });
    ASSERT_TRUE(t.app.LoadScene(1));
    EXPECT_NE(t.scene().Find("InOne"), nullptr) << "the load waits for the end of the frame";
    t.Frames(1);
    EXPECT_EQ(t.scene().Find("InOne"), nullptr);
    EXPECT_NE(t.scene().Find("InTwo"), nullptr);
    EXPECT_TRUE(keepRef);
    EXPECT_EQ(t.scene().name(), "Two");
    EXPECT_EQ(t.scene().buildIndex(), 1);
    EXPECT_EQ(loaded, std::vector<std::string>{"Two#1"});
}

TEST_F(ApplicationTest, UnknownOrBrokenSceneLeavesCurrentSceneStanding) {
    ASSERT_TRUE(t.app.LoadSceneNow("One"));
    LogCapture log;
    EXPECT_FALSE(t.app.LoadScene("Nowhere"));
    EXPECT_FALSE(t.app.LoadScene(7));
    // Broken is in the list, so the request is accepted; its error comes when the frame ends and
    // the scene is built. The two requests above are refused at the call.
    EXPECT_TRUE(t.app.LoadScene("Broken"));
    t.Frames(1);
    EXPECT_NE(t.scene().Find("InOne"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "'Nowhere' couldn't be loaded"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "build index 7"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken.json: at /objects/0/components/0/type: unknown component type"), 1)
        << log.Dump();
}

// A scene parsed ahead builds as one read at its load; a prepared file is used only by
// the load of its own scene, and its errors read as they would at the load.
TEST_F(ApplicationTest, PreparedSceneLoadsAsReadAtItsLoad) {
    // The text stops in the middle of the array, so this scene fails in parsing, unlike Broken.
    // SetUp's list lacks it, hence the new list.
    Write("Syntax.json", R"({"objects": [)");
    Write("index.json", R"({"scenes": ["One", "Two", "Broken", "Syntax"]})");
    t.app.SetSceneList(std::make_shared<SceneList>(SceneList::Load((dir_ / "index.json").string())));
    ASSERT_TRUE(t.app.LoadSceneNow("One"));
    LogCapture log;

    t.app.PrepareScene(1);
    // Preparation goes on after the call returns, so this polls, for about 5 s at most (500 waits
    // of 10 ms), instead of waiting for ever.
    for (int i = 0; i < 500 && !t.app.ScenePrepared("Two"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(t.app.ScenePrepared("Two"));
    Write("Two.json", R"({"objects": [{"name": "WrittenLater"}]})");  // the load does not read it again
    ASSERT_TRUE(t.app.LoadSceneNow("Two"));
    EXPECT_NE(t.scene().Find("InTwo"), nullptr);
    EXPECT_EQ(t.scene().Find("InOne"), nullptr);
    EXPECT_FALSE(t.app.ScenePrepared("Two")) << "a prepared file serves one load";

    t.app.PrepareScene("Two");  // then another scene loads: it reads its own file
    // There is no wait for the preparation of Two here: finished or not, it must not end up in the
    // load of One.
    ASSERT_TRUE(t.app.LoadSceneNow("One"));
    EXPECT_NE(t.scene().Find("InOne"), nullptr);
    EXPECT_EQ(t.scene().Find("WrittenLater"), nullptr);
    ASSERT_TRUE(t.app.LoadSceneNow("Two"));
    EXPECT_NE(t.scene().Find("WrittenLater"), nullptr) << "an unprepared load reads the file";

    t.app.PrepareScene("Nowhere");  // unknown: nothing, and nothing logged
    for (const char* bad : {"Broken", "Syntax"}) {
        t.app.PrepareScene(bad);
        EXPECT_FALSE(t.app.LoadSceneNow(bad));
    }
    EXPECT_NE(t.scene().Find("WrittenLater"), nullptr) << "the scene before stands";
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken.json: at /objects/0/components/0/type: unknown component type"), 1)
        << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "Syntax.json"), 1) << log.Dump();
    // The two errors are those of Broken and Syntax, one each, so preparing them did not log the
    // same fault a second time.
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Dump();
}

TEST(FrameLoopTest, FixedStepsFollowScaledTime) {
    test::TestApp t;
    int steps = 0;
    t.app.fixedStepHooks.push_back([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
        ++steps;
    });
    // A step is 1/60 s of scaled time: 60 frames give 60 steps, 60 at half scale give 30 more, and
    // 60 at scale 0 none. Scaled time is then 1 + 0.5 + 0 = 1.5 s, unscaled time 3 s.
    t.Frames(60);
    EXPECT_EQ(steps, 60);
    Time::timeScale = 0.5f;
    t.Frames(60);
    EXPECT_EQ(steps, 90);
    Time::timeScale = 0;
    t.Frames(60);
    EXPECT_EQ(steps, 90);
    EXPECT_NEAR(Time::time, 1.5f, 1e-4);
    EXPECT_NEAR(Time::unscaledTime, 3.0f, 1e-4);
    // This first stall comes at scale 0 and adds no steps, so the 20 counted below belong to the
    // second one.
    t.app.RunFrame(5.0f);  // a stall runs at most maximumDeltaTime of game time
    Time::timeScale = 1;
    t.app.RunFrame(5.0f);
    EXPECT_NEAR(steps, 90 + 20, 1) << "a third of a second: about 20 steps, not 300";
}

}  // namespace
}  // namespace snip
