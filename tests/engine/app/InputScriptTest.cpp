#include <gtest/gtest.h>

#include "engine/app/InputScript.h"
#include "engine/render/Camera.h"

namespace snip {
namespace {

TEST(InputScriptTest, SwipeTapAndKeyFrameByFrame) {
    auto s = InputScript::Parse(
        "# a comment\n"
        "coords screen\n"
        "at 0.5 swipe 100 200 to 400 200 over 0.05\n"
        "frame 40 tap 10 20\n"
        "at 1.0 key Escape\n");
    // 0.5 s is the start of frame 31; 0.05 s later is frame 34.
    struct Expect {
        int frame;
        bool down, held, up;
        float x;
    };
    const Expect table[] = {{30, false, false, false, 0},   {31, true, true, false, 100}, {32, false, true, false, 200},
                            {34, false, false, true, 400},  {35, false, false, false, 0}, {40, true, true, false, 10},
                            {41, false, false, true, 10}};
    for (auto& e : table) {
        InputState in;
        s.Apply(in, e.frame);
        EXPECT_EQ(in.mouseDown[0], e.down) << "frame " << e.frame;
        EXPECT_EQ(in.mouseHeld[0], e.held) << "frame " << e.frame;
        EXPECT_EQ(in.mouseUp[0], e.up) << "frame " << e.frame;
        if (e.down || e.held || e.up) {
            EXPECT_NEAR(in.mousePosition.x, e.x, 1e-3) << "frame " << e.frame;
        }
    }
    InputState key;
    s.Apply(key, 61);
    EXPECT_TRUE(key.backKey);
    ASSERT_EQ(key.keysDown.size(), 1u);
    EXPECT_EQ(key.keysDown[0], "escape");
    EXPECT_EQ(InputScript::Parse(s.ToText()).gestures().size(), 3u) << s.ToText();
}

TEST(InputScriptTest, WorldPointsMapThroughTheDesignScreen) {
    Camera::SetScreen({0, 0, 1080, 1920}, 1080, 1920);
    auto s = InputScript::Parse("at 0 tap 0 5\n");  // no camera: a size-5 view centred on the origin
    InputState in;
    s.Apply(in, 1);
    EXPECT_NEAR(in.mousePosition.x, 540, 1e-3);
    EXPECT_NEAR(in.mousePosition.y, 0, 1e-3);
}

TEST(InputScriptTest, BadLinesNameFileAndLine) {
    const char* bad[] = {"at x tap 1 2", "at 1 swipe 0 0 2 2 over 1", "at 1 wiggle", "tap 1 2", "at 1 hold 0 0 for 0",
                         "at 1 tap 1 2 3", "coords sideways"};
    for (const char* line : bad) {
        try {
            InputScript::Parse(std::string("# ok\n") + line + "\n", "s.txt");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("s.txt:2: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace snip
