/*
 * Parses input scripts from text and checks the mouse and key state they give for single frames.
 * Parse makes gestures, and cues from "after" lines; Apply fills an InputState for a frame number;
 * Happened reports a scene or event, which starts the part that waits for it. Frames count from 1
 * and last a sixtieth of a second, so a time t falls at the start of frame 60t + 1. The text form
 * is checked by parsing it again.
 */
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
    // The swipe covers 300 px in three frames, so frame 32 is a third of the way, at 200. The
    // release frame is up but not held, and still carries the end point. A tap goes down in one
    // frame and up in the next.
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
    // 1.0 s is the start of frame 61. Escape counts as the back key as well and is listed in lower
    // case.
    s.Apply(key, 61);
    EXPECT_TRUE(key.backKey);
    ASSERT_EQ(key.keysDown.size(), 1u);
    EXPECT_EQ(key.keysDown[0], "escape");
    EXPECT_EQ(InputScript::Parse(s.ToText()).gestures().size(), 3u) << s.ToText();
}

TEST(InputScriptTest, ADragGoesThroughItsPointsEachInItsOwnTime) {
    // Frame 1 starts at 0 s: right 300 px in 0.1 s (6 frames), back 150 in 0.05 s (3), then up.
    auto s = InputScript::Parse("coords screen\nat 0 drag 100 200 to 400 200 over 0.1 to 250 500 over 0.05\n");
    ASSERT_EQ(s.gestures().size(), 1u);
    EXPECT_NEAR(s.gestures()[0].duration, 0.15, 1e-9);
    struct Expect {
        int frame;
        bool down, held, up;
        float x, y;
    };
    // Frame 4 is three of six frames into the first leg: 100 + 150 = 250. Frame 7 is the corner.
    // Frame 8 is one of three frames into the second leg: x is 400 - 50 = 350 and y is 200 + 100 =
    // 300. The button stays held across the corner and lifts once, at the end.
    const Expect table[] = {{1, true, true, false, 100, 200},  {4, false, true, false, 250, 200},
                            {7, false, true, false, 400, 200}, {8, false, true, false, 350, 300},
                            {10, false, false, true, 250, 500}, {11, false, false, false, 0, 0}};
    for (auto& e : table) {
        InputState in;
        s.Apply(in, e.frame);
        EXPECT_EQ(in.mouseDown[0], e.down) << "frame " << e.frame;
        EXPECT_EQ(in.mouseHeld[0], e.held) << "frame " << e.frame;
        EXPECT_EQ(in.mouseUp[0], e.up) << "frame " << e.frame;
        if (e.down || e.held || e.up) {
            EXPECT_NEAR(in.mousePosition.x, e.x, 1e-3) << "frame " << e.frame;
            EXPECT_NEAR(in.mousePosition.y, e.y, 1e-3) << "frame " << e.frame;
        }
    }
    auto again = InputScript::Parse(s.ToText());
    ASSERT_EQ(again.gestures().size(), 1u) << s.ToText();
    EXPECT_EQ(again.gestures()[0].legs.size(), 2u) << s.ToText();
}

TEST(InputScriptTest, AfterLinesWaitForTheirSceneOrEventInOrder) {
    auto s = InputScript::Parse(
        "coords screen\n"
        "at 0.5 tap 1 1\n"
        "after scene SelectLevel Time\n"
        "at 0 tap 2 2\n"
        "frame 3 tap 3 3\n"
        "after event level_won\n"
        "at 0.5 swipe 10 0 to 70 0 over 0.5\n");
    ASSERT_EQ(s.cues().size(), 2u);
    // A scene name may contain spaces, so the rest of the line is the name.
    EXPECT_EQ(s.cues()[0].name, "SelectLevel Time");
    // Returns the x of a press that starts in this frame, or 0 for none. Each gesture has its own
    // x, so the number tells which one was pressed.
    auto pressAt = [&](int frame) {
        InputState in;
        s.Apply(in, frame);
        return in.mouseDown[0] ? static_cast<int>(in.mousePosition.x) : 0;
    };
    EXPECT_EQ(pressAt(31), 1) << "the first part counts from the run's start";
    // "at 0 tap 2 2" does not fire here, because its part still waits for the scene.
    EXPECT_EQ(pressAt(1), 0);
    // An event before its turn, or another scene, meets nothing; gestures behind it wait.
    s.Happened(ScriptCue::Kind::Event, "level_won", 50);
    s.Happened(ScriptCue::Kind::Scene, "SelectLevel", 50);
    EXPECT_EQ(s.cuesMet(), 0);
    // The part's frame 1 is the one after the report: 101 for a scene loaded in frame 100, so its
    // frame 3 is 103.
    s.Happened(ScriptCue::Kind::Scene, "SelectLevel Time", 100);  // loaded in frame 100
    EXPECT_EQ(s.cuesMet(), 1);
    EXPECT_EQ(pressAt(100), 0);
    EXPECT_EQ(pressAt(101), 2) << "at 0 is the scene's first frame";
    EXPECT_EQ(pressAt(103), 3) << "frame 3 of the scene";
    s.Happened(ScriptCue::Kind::Event, "level_won", 200);
    EXPECT_EQ(s.cuesMet(), 2);
    EXPECT_EQ(pressAt(230), 0);
    EXPECT_EQ(pressAt(231), 10) << "0.5 s after the frame that follows the event";
    InputState mid;
    // The swipe starts in frame 231 and lasts 30 frames, so 246 is 15 frames in: 10 + 60 / 2 = 40.
    s.Apply(mid, 246);  // halfway through the swipe, timed from the event's next frame
    EXPECT_TRUE(mid.mouseHeld[0]);
    EXPECT_NEAR(mid.mousePosition.x, 40, 1e-3);
    s.Happened(ScriptCue::Kind::Event, "level_won", 300);  // nothing left to wait for
    EXPECT_EQ(s.cuesMet(), 2);
    // The first part's tap starts at 0.5 s and lasts one frame. The later parts add nothing, even
    // with both their cues met.
    EXPECT_EQ(s.EndTime(), 0.5 + 1.0 / 60) << "the end of the first part";
    // The text form keeps the parts.
    auto back = InputScript::Parse(s.ToText());
    ASSERT_EQ(back.cues().size(), 2u) << s.ToText();
    EXPECT_EQ(back.cues()[0].name, "SelectLevel Time");
    EXPECT_EQ(back.cues()[1].kind, ScriptCue::Kind::Event);
    ASSERT_EQ(back.gestures().size(), 4u);
    // Parts count from 0, the one that runs from the start, so the gesture after the second cue is
    // in part 2.
    EXPECT_EQ(back.gestures()[3].part, 2);
}

TEST(InputScriptTest, WorldPointsMapThroughTheDesignScreen) {
    // World points are turned into pixels through this screen, so it has to be set before Apply.
    Camera::SetScreen({0, 0, 1080, 1920}, 1080, 1920);
    auto s = InputScript::Parse("at 0 tap 0 5\n");  // no camera: a size-5 view centred on the origin
    InputState in;
    // A size of 5 is half the view's height, so 10 units fill 1920 px. World x 0 is the middle,
    // 540, and world y 5 is the top edge, which is pixel 0 since mouse y counts downwards.
    s.Apply(in, 1);
    EXPECT_NEAR(in.mousePosition.x, 540, 1e-3);
    EXPECT_NEAR(in.mousePosition.y, 0, 1e-3);
}

TEST(InputScriptTest, BadLinesNameFileAndLineAndWhatWasExpected) {
    // Each pair is a script line and a piece of text that its error must contain.
    const std::pair<const char*, const char*> bad[] = {
        {"at x tap 1 2", "expected a number"},
        {"at 1 swipe 0 0 2 2 over 1", "expected \"to\""},
        {"at 1 wiggle", "unknown gesture"},
        {"tap 1 2", "a line starts with"},
        {"at 1 hold 0 0 for 0", "more than 0"},
        {"at 1 tap 1 2 3", "unexpected words"},
        {"coords sideways", "coords world"},
        // Not finite, or too far: no frame or point can be made of them.
        {"at 1 tap nan 2", "finite"},
        {"at 1 tap 1 -inf", "finite"},
        {"at 1 tap 1e30 2", "coordinate"},
        {"at nan tap 1 2", "finite"},
        {"at 1e300 tap 1 2", "86400"},
        {"at -1 tap 1 2", "from 0"},
        {"at 1 swipe 0 0 to 1 1 over nan", "finite"},
        {"at 1 swipe 0 0 to 1 1 over 1e9", "86400"},
        {"at 1 hold 0 0 for inf", "finite"},
        {"frame 0 tap 1 2", "from 1 (the first frame)"},
        {"frame 2.5 tap 1 2", "whole number"},
        {"frame 1e12 tap 1 2", "whole number"},
        {"at 1 key escap", "unknown key"},
        {"at 1 key f13", "unknown key"},
        {"at 1 drag 0 0", "expected \"to\""},
        {"at 1 drag 0 0 to 1 1 over 0.5 to 2 2", "expected \"over\""},
        {"at 1 drag 0 0 to 1 1 over 0", "more than 0"},
        {"after Level", "after scene NAME"},
        {"after scene", "after scene NAME"},
        {"after event level won", "one word"},
    };
    for (auto [line, expected] : bad) {
        try {
            // The comment line in front puts the bad line second, so the ":2:" checked below also
            // shows that comments are counted.
            InputScript::Parse(std::string("# ok\n") + line + "\n", "s.txt");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const std::runtime_error& e) {
            // rfind from position 0 can match at the very start alone, so this tests a prefix.
            EXPECT_EQ(std::string(e.what()).rfind("s.txt:2: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << line << " -> " << e.what();
        }
    }
    // The names the game and the window use are taken.
    auto keys = InputScript::Parse("at 1 key escape\nat 1 key BACK\nat 1 key c\nat 1 key f11\nat 1 key return\n");
    EXPECT_EQ(keys.gestures().size(), 5u);
    EXPECT_THROW(InputScript::Load(SNIP_SOURCE_DIR), std::runtime_error);  // a folder is no script
}

}  // namespace
}  // namespace snip
