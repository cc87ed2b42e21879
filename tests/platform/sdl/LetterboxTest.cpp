// The letterbox: a window point goes through the high-DPI scale and the game
// area to the same world and canvas point, whatever the window's shape.
#include "platform/sdl/Letterbox.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "platform/sdl/SdlInput.h"
#include "support/TestApp.h"

namespace snip {
namespace {

struct Shape {
    const char* name;
    int windowW, windowH;      // points
    int drawableW, drawableH;  // pixels
    PixelRect game;            // expected game area, pixels
};

const Shape kShapes[] = {
    {"design size", 1080, 1920, 1080, 1920, {0, 0, 1080, 1920}},
    {"landscape: bars left and right", 1920, 1080, 1920, 1080, {656, 0, 608, 1080}},
    {"square", 1000, 1000, 1000, 1000, {218, 0, 563, 1000}},
    {"tall phone: bars above and below", 720, 1600, 720, 1600, {0, 160, 720, 1280}},
    {"high-DPI portrait, 2 pixels per point", 540, 960, 1080, 1920, {0, 0, 1080, 1920}},
    {"high-DPI landscape", 800, 600, 1600, 1200, {462, 0, 675, 1200}},
};

// Sends a mouse move at a window point and returns the world point it lands on.
Vec3 WorldAtPoint(SdlInput& input, const Camera& cam, float px, float py, Vec2* pixels = nullptr) {
    InputState next;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.x = static_cast<Sint32>(px);
    e.motion.y = static_cast<Sint32>(py);
    input.Handle(e, next);
    if (pixels) *pixels = next.mousePosition;
    return cam.ScreenToWorldPoint(next.mousePosition);
}

TEST(Letterbox, WindowPointsMapThroughTheGameAreaToWorldAndCanvas) {
    test::TestApp t;
    GameObject* go = t.scene().CreateObject("Camera");
    go->transform()->SetPosition(Vec3{1, 2, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 5;
    auto* canvas = t.scene().CreateObject("Canvas")->AddComponent<Canvas>();

    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        PixelRect g = Letterbox::Fit(s.drawableW, s.drawableH);
        EXPECT_EQ(g.x, s.game.x);
        EXPECT_EQ(g.y, s.game.y);
        EXPECT_EQ(g.width, s.game.width);
        EXPECT_EQ(g.height, s.game.height);
        Camera::SetScreen(g, static_cast<float>(s.drawableW), static_cast<float>(s.drawableH));

        SdlInput input;
        input.SetScreen(PointScale::Of(s.windowW, s.windowH, s.drawableW, s.drawableH), s.drawableW, s.drawableH);
        float ppp = static_cast<float>(s.drawableW) / static_cast<float>(s.windowW);  // pixels per point
        float tol = 1.5f * ppp * 10.0f / g.height;  // a point and a half, in world units

        // The game area's corners are the camera's view corners; its middle is the camera.
        struct Probe {
            float u, v;  // fraction of the game area from its top left
            Vec2 world;
        };
        const Probe probes[] = {{0, 0, {1 - 2.8125f, 7}}, {1, 1, {1 + 2.8125f, -3}}, {0.5f, 0.5f, {1, 2}},
                                {0.25f, 0.75f, {1 - 1.40625f, -0.5f}}};
        for (const Probe& p : probes) {
            float px = (g.x + p.u * g.width) / ppp, py = (g.y + p.v * g.height) / ppp;
            Vec2 pixels;
            Vec3 w = WorldAtPoint(input, *cam, px, py, &pixels);
            EXPECT_NEAR(w.x, p.world.x, tol) << "at u=" << p.u << " v=" << p.v;
            EXPECT_NEAR(w.y, p.world.y, tol) << "at u=" << p.u << " v=" << p.v;
            // The canvas sees the same point: its origin is the game area's bottom left.
            Vec2 c = canvas->ScreenToCanvas(pixels);
            Vec2 size = canvas->size();
            EXPECT_NEAR(c.x / size.x, p.u, 0.01f);
            EXPECT_NEAR(c.y / size.y, 1 - p.v, 0.01f);
        }
        // A point on a bar lies outside the view.
        if (g.x > 0) {
            EXPECT_LT(WorldAtPoint(input, *cam, 1, s.windowH / 2.0f).x, 1 - 2.8125f);
        }
        if (g.y > 0) {
            EXPECT_GT(WorldAtPoint(input, *cam, s.windowW / 2.0f, 1).y, 7);
        }
    }
    Camera::SetScreen({0, 0, 1080, 1920}, 1080, 1920);
}

}  // namespace
}  // namespace snip
