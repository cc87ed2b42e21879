// Input from SDL events: touch acts as the pointer once (SDL's synthetic mouse
// events for it are dropped), presses within one frame are not lost, keys.
#include "platform/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include "platform/sdl/SdlTestWindow.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// Feeds hand-made SDL events to SdlInput and checks what the engine's static Input queries then
// report. The tests build events with the two factories and mostly pass them to Frame, which fills
// the app's next input and then runs one app frame, so the queries after it describe that frame.
// Input state carries over from one frame to the next, so the order of the frames within a test
// matters, and an empty frame is itself a step that lets one-frame states lapse.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.ok()) << SDL_GetError();
        // Two pixels to a point over 800 x 1000 pixels makes a window of 400 x 500 points: a
        // finger at 0.25, 0.5 and a mouse at 100, 250 are the same spot, pixel 200, 500.
        input.SetScreen(PointScale{2, 2}, 800, 1000);
    }
    // Pushes events through SDL's queue, as the window loop gets them, then runs a frame.
    void Frame(std::initializer_list<SDL_Event> events) {
        input.BeginFrame(t.app.nextInput());
        for (SDL_Event e : events) SDL_PushEvent(&e);
        // Polling until the queue is empty keeps a leftover event from reaching the next frame.
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.Handle(e, t.app.nextInput());
        t.app.RunFrame(1.0f / 60.0f);
    }
    // Positions are fractions of the window, and the default id is shared so that down, motion and
    // up belong to one touch.
    static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the coordinates must go into the member that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }

    // Declared first so that SDL starts before the other members are built and quits after they
    // are destroyed.
    test::SdlSession sdl;
    test::TestApp t;
    SdlInput input;
};

TEST_F(SdlInputTest, TouchIsOnePointerWithoutSyntheticMouse) {
    // Each finger event comes with the mouse events SDL would make from it.
    Frame({Finger(SDL_FINGERDOWN, 0.25f, 0.5f), Mouse(SDL_MOUSEMOTION, 100, 250, SDL_TOUCH_MOUSEID),
           Mouse(SDL_MOUSEBUTTONDOWN, 100, 250, SDL_TOUCH_MOUSEID)});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Had the synthetic motion been taken, this would read 200, 500.
    EXPECT_EQ(Input::mousePosition(), (Vec2{0, 0}));
    Input::Pointer p = Input::pointer();
    EXPECT_TRUE(p.down);
    EXPECT_EQ(p.position, (Vec2{200, 500}));  // fractions of the 800 x 1000 drawable

    Frame({Finger(SDL_FINGERMOTION, 0.5f, 0.5f), Mouse(SDL_MOUSEMOTION, 200, 250, SDL_TOUCH_MOUSEID)});
    p = Input::pointer();
    EXPECT_FALSE(p.down);
    EXPECT_TRUE(p.held);
    EXPECT_EQ(p.position, (Vec2{400, 500}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);

    Frame({Finger(SDL_FINGERUP, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONUP, 200, 250, SDL_TOUCH_MOUSEID)});
    p = Input::pointer();
    EXPECT_TRUE(p.up);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Frame({});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::pointer().held);

    // A real mouse still works, in window points scaled to pixels.
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 30, 40, 0)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vec2{60, 80}));
}

TEST_F(SdlInputTest, APressAndReleaseInOneFrameShowOverTwoFrames) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
    };
    const Case cases[] = {
        {"tap", {Finger(SDL_FINGERDOWN, 0.5f, 0.5f), Finger(SDL_FINGERUP, 0.5f, 0.5f)}},
        {"click", {Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0), Mouse(SDL_MOUSEBUTTONUP, 5, 5, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.BeginFrame(t.app.nextInput());
        // Handled directly, without SDL's queue, with both events ahead of the single RunFrame.
        for (SDL_Event e : c.events) input.Handle(e, t.app.nextInput());
        t.app.RunFrame(1.0f / 60.0f);
        EXPECT_TRUE(Input::pointer().down);
        EXPECT_FALSE(Input::pointer().up);
        // No new event arrives here, so the release seen next is the one held back from the frame
        // before.
        Frame({});
        EXPECT_TRUE(Input::pointer().up);
        Frame({});
        EXPECT_FALSE(Input::pointer().held);
        EXPECT_FALSE(Input::pointer().up);
    }
}

TEST_F(SdlInputTest, KeysByLowerCaseNameEscapeIsBackAndCloseIsQuit) {
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event f11 = esc;
    f11.key.keysym.sym = SDLK_F11;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Frame({esc, f11, quit});
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKeyDown("f11"));
    EXPECT_TRUE(Input::state().quitRequested);
    SDL_Event up = f11;
    up.type = SDL_KEYUP;
    // Without a key-up the key stays held, while the key-down state lasts just one frame.
    Frame({});
    EXPECT_TRUE(Input::GetKey("f11"));
    EXPECT_FALSE(Input::backKeyDown());
    Frame({up});
    EXPECT_FALSE(Input::GetKey("f11"));
}

}  // namespace
}  // namespace snip
