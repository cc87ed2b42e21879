#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/SceneList.h"
#include "engine/core/TimeClock.h"
#include "support/TestApp.h"

namespace snip {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("snip_app_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        Write("index.json", R"({"scenes": ["One", "Two", "Broken"]})");
        Write("One.json", R"({"objects": [{"name": "InOne"}]})");
        Write("Two.json", R"({"objects": [{"name": "InTwo"}]})");
        Write("Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
        t.app.SetSceneList(std::make_shared<SceneList>(SceneList::Load((dir_ / "index.json").string())));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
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
    EXPECT_TRUE(t.app.LoadScene("Broken"));
    t.Frames(1);
    EXPECT_NE(t.scene().Find("InOne"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "'Nowhere' couldn't be loaded"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "build index 7"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken.json: at /objects/0/components/0/type: unknown component type"), 1)
        << log.Dump();
}

TEST(FrameLoopTest, FixedStepsFollowScaledTime) {
    test::TestApp t;
    int steps = 0;
    t.app.fixedStepHooks.push_back([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
        ++steps;
    });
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
    t.app.RunFrame(5.0f);  // a stall runs at most maximumDeltaTime of game time
    Time::timeScale = 1;
    t.app.RunFrame(5.0f);
    EXPECT_NEAR(steps, 90 + 20, 1) << "a third of a second: about 20 steps, not 300";
}

}  // namespace
}  // namespace snip
