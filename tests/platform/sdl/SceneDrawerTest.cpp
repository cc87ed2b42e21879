// Drawing the Demo scene offscreen: the picture has the window's size, the game
// area's background, the ball's colour where the ball is and the chain between
// the anchor and the ball (a textured line tiled along its length). Missing or
// broken art shows as a magenta box with one warning naming the file.
#include "platform/sdl/SceneDrawer.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/app/EngineSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameSetup.h"
#include "platform/sdl/SdlTestWindow.h"
#include "support/RunProgram.h"
#include "support/TestApp.h"

namespace snip {
namespace {

const char* kDisc = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<circle cx="50" cy="50" r="50" fill="#ffffff"/></svg>)";
const char* kRope = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
<rect width="40" height="20" fill="#d2a46e"/></svg>)";

constexpr int kW = 360, kH = 640;

class SceneDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.renderer()) << SDL_GetError();
        dir = test::TempDir("scene_drawer");
        std::ofstream(dir + "/disc.svg") << kDisc;
        std::ofstream(dir + "/rope.svg") << kRope;
        std::ofstream(dir + "/broken.svg") << "<svg this is not";
        drawer = std::make_unique<SceneDrawer>(window.renderer(), dir);
        t.app.drawHook = [this] { drawer->Draw(t.scene()); };
    }
    void TearDown() override {
        t.app.drawHook = nullptr;
        Sprites::Clear();
        Materials::Clear();
    }
    Vec2 Pixel(Vec3 world) const { return Camera::main()->WorldToScreenPoint(world); }

    test::SdlTestWindow window{kW, kH};
    test::TestApp t;
    std::string dir;
    std::unique_ptr<SceneDrawer> drawer;
};

TEST_F(SceneDrawerTest, DemoShowsTheBallInItsColourAndTheChainToTheAnchor) {
    RegisterGameTypes();
    ASSERT_TRUE(LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data"));
    // Our own white disc for the ball, so that the pixels show the renderer's tint.
    Sprites::Define(Sprite{"ball", dir + "/disc.svg", {0.6f, 0.6f}});
    ASSERT_TRUE(t.app.LoadSceneNow("Demo"));

    // The chain: the Demo's own line through the anchor, the links and the ball,
    // with the rope texture tiled along it (coordinates far beyond 0..1).
    GameObject* rope = GameObject::Find("Rope");
    ASSERT_TRUE(rope);
    auto* line = rope->GetComponent<LineRenderer>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textureMode, LineTextureMode::Tile);

    t.Frames(30);
    SDL_Surface* shot = window.Read();
    std::string png = dir + "/demo.png";
    ASSERT_EQ(IMG_SavePNG(shot, png.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(shot);
    SDL_Surface* img = IMG_Load(png.c_str());
    ASSERT_TRUE(img) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(img);
    EXPECT_EQ(s->w, kW);
    EXPECT_EQ(s->h, kH);

    // The camera's background fills the game area; the two balls have their tints.
    SDL_Color bg{26, 26, 38, 255};
    EXPECT_TRUE(test::Near(test::PixelAt(s, 20, 300), bg)) << test::ColorText(test::PixelAt(s, 20, 300));
    const std::pair<const char*, SDL_Color> balls[] = {{"Ball", {0xff, 0x5a, 0x36, 255}}, {"Floater", {0x3a, 0xa0, 0xff, 255}}};
    for (auto [name, colour] : balls) {
        Vec2 p = Pixel(GameObject::Find(name)->transform()->position());
        SDL_Color c = test::PixelAt(s, static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(test::Near(c, colour)) << name << " at " << p.x << "," << p.y << " is " << test::ColorText(c);
    }
    // Along the chain, between the anchor and the ball (outside the ball, which is drawn over it):
    // the rope's colour at the middle of every link.
    const auto& pts = line->positions();
    Vec3 ball = pts.back();
    SDL_Color ropeColour{0xd2, 0xa4, 0x6e, 255};
    int checked = 0;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        Vec3 mid = Vec3::Lerp(pts[i], pts[i + 1], 0.5f);
        if (Vec3::Distance(mid, ball) < 0.35f) continue;
        Vec2 p = Pixel(mid);
        SDL_Color c = test::PixelAt(s, static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(test::Near(c, ropeColour, 20)) << "link " << i << " at " << p.x << "," << p.y << ": " << test::ColorText(c);
        ++checked;
    }
    EXPECT_GE(checked, 7);
    SDL_FreeSurface(s);

    // Few draw calls: one per run of a texture, not one per sprite or link.
    EXPECT_LE(drawer->stats().drawCalls, 8);
    EXPECT_EQ(drawer->stats().sprites, 3);
    EXPECT_EQ(drawer->stats().lines, 1);
    // The button's label is rasterised once, not every frame.
    EXPECT_LE(drawer->texts().rasterised(), 1);
}

TEST_F(SceneDrawerTest, MissingOrBrokenArtIsAMagentaBoxAndOneWarning) {
    for (const char* file : {"nowhere.svg", "broken.svg"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        GameObject* cam = t.scene().CreateObject("Camera");
        cam->AddComponent<Camera>();
        GameObject* go = t.scene().CreateObject("Thing");
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = std::make_shared<Sprite>(Sprite{"thing", file, {2, 2}});
        sr->color = {0.2f, 0.9f, 0.2f, 1};
        t.Frames(3);
        SDL_Surface* s = window.Read();
        SDL_Color c = test::PixelAt(s, kW / 2, kH / 2);
        SDL_FreeSurface(s);
        EXPECT_TRUE(test::Near(c, SceneDrawer::kPlaceholder)) << test::ColorText(c);
        EXPECT_EQ(log.Count(LogLevel::Warning, file), 1) << log.Dump();
        t.scene().DestroyImmediate(go);
        t.scene().DestroyImmediate(cam);
    }
}

TEST(SceneDrawerProgram, ScreenshotOfTheDemoHasTheWindowSize) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string dir = test::TempDir("screenshot");
    std::string png = dir + "/shot.png";
    auto run = test::RunProgram({"--screenshot", png, "--frames", "10", "--scene", "Demo", "--size", "270x480",
                                 "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    test::SdlSession sdl(0);
    SDL_Surface* img = IMG_Load(png.c_str());
    ASSERT_TRUE(img) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(img);
    EXPECT_EQ(s->w, 270);
    EXPECT_EQ(s->h, 480);
    // Not blank: the background and the scene's objects give several colours.
    std::set<Uint32> colours;
    for (int y = 0; y < s->h; y += 4)
        for (int x = 0; x < s->w; x += 4) colours.insert(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x]);
    EXPECT_GE(colours.size(), 4u);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace snip
