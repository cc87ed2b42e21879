/*
 * Runs sprite, line and trail renderers inside a real Application and checks the bounds, materials
 * and trail points they report. Sprites and materials come from static tables shared by the whole
 * process, so the fixture empties them around each test. Bounds are read straight after setting
 * transforms or points, with no frame run; the trail test depends on frames, because its points
 * are added and aged as game time passes. Expected numbers are worked out by hand from sizes,
 * pivots and widths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace snip {
namespace {

// googletest builds a new fixture for each test, so the Application and its scene start fresh,
// while the sprite and material tables are static and would carry entries from one test into the
// next. They are cleared before a test as well as after it, so entries left by other code in the
// same process do no harm either.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes(Registry::Get());
        Sprites::Clear();
        Materials::Clear();
    }
    void TearDown() override {
        Sprites::Clear();
        Materials::Clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(1.0f / 60.0f);
    }
    Application app;
    Scene& scene() { return app.scene(); }
};

struct BoundsCase {
    const char* what;
    Vec2 pivot;
    Vec3 position, scale;
    float rotation;
    bool flipX;
    Vec2 center, extents;
};

// The sprite is 2 by 1 units, so its unscaled extents are 1 and 0.5. With the pivot at the corner
// it covers x 0..2 and y 0..1; a quarter turn takes that to x -1..0 and y 0..2, which gives centre
// (-0.5, 1) and extents (0.5, 1). Flipping mirrors about the pivot, not the middle, so the same
// sprite then covers x -2..0. The eighth turn first scales x by 0.5 to get a unit square, whose
// half diagonal is r2 / 2.
TEST_F(RenderTest, SpriteBoundsFollowSizePivotScaleAndRotation) {
    const float r2 = std::sqrt(2.0f);
    const BoundsCase cases[] = {
        {"plain", {0.5f, 0.5f}, {1, 2, 0}, {1, 1, 1}, 0, false, {1, 2}, {1, 0.5f}},
        {"scaled", {0.5f, 0.5f}, {0, 0, 0}, {2, 3, 1}, 0, false, {0, 0}, {2, 1.5f}},
        {"quarter turn", {0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}, 90, false, {0, 0}, {0.5f, 1}},
        {"eighth turn of a square", {0.5f, 0.5f}, {0, 0, 0}, {0.5f, 1, 1}, 45, false, {0, 0}, {r2 / 2, r2 / 2}},
        {"corner pivot turned", {0, 0}, {0, 0, 0}, {1, 1, 1}, 90, false, {-0.5f, 1}, {0.5f, 1}},
        {"corner pivot flipped", {0, 0}, {0, 0, 0}, {1, 1, 1}, 0, true, {-1, 0.5f}, {1, 0.5f}},
    };
    Sprites::Define(Sprite{"bar", "bar.svg", {2, 1}, {0.5f, 0.5f}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite s{"bar", "bar.svg", {2, 1}, c.pivot};
        // Defines the same name again with this case's pivot. The lookup below must return the
        // newest definition, or the corner pivot cases would be measured with a centred one.
        Sprites::Define(s);
        GameObject* go = scene().CreateObject("s");
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = Sprites::Get("bar");
        r->flipX = c.flipX;
        go->transform()->SetPosition(c.position);
        go->transform()->SetLocalScale(c.scale);
        go->transform()->SetRotation(c.rotation);
        Bounds b = r->bounds();
        EXPECT_NEAR(b.center.x, c.center.x, 1e-5f);
        EXPECT_NEAR(b.center.y, c.center.y, 1e-5f);
        EXPECT_NEAR(b.extents.x, c.extents.x, 1e-5f);
        EXPECT_NEAR(b.extents.y, c.extents.y, 1e-5f);
    }
}

// The parent's scale of 2 applies to both the child's offset and its size: local x 1 lands at
// world x 2, and the half size (0.2, 0.1) becomes (0.4, 0.2).
TEST_F(RenderTest, SpriteBoundsTakeTheParentsScale) {
    Sprites::Define(Sprite{"link", "link.svg", {0.4f, 0.2f}, {0.5f, 0.5f}});
    GameObject* parent = scene().CreateObject("holder");
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = scene().CreateObject("link", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    auto* r = child->AddComponent<SpriteRenderer>();
    r->sprite = Sprites::Get("link");
    Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 2, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.4f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.2f, 1e-5f);
}

TEST_F(RenderTest, UnknownSpriteIsAPlaceholderWithOneWarning) {
    LogCapture log;
    // Two lookups of one unknown name must share a placeholder and log a single warning, so code
    // asking every frame does not flood the log. The placeholder does not count as defined: Has
    // still answers false.
    SpriteRef a = Sprites::Get("nothing"), b = Sprites::Get("nothing");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->size, (Vec2{1, 1}));
    EXPECT_FALSE(Sprites::Has("nothing"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "nothing"), 1);
}

TEST_F(RenderTest, SheetAndMaterialTableLoadAndEveryRendererGetsItsOwnMaterial) {
    // The process id in the folder name keeps test processes running at the same time from
    // overwriting each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("snip_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "sprites.json")
        << R"({"sprites": {"candy": {"file": "candy.svg", "size": [0.6, 0.5], "pivot": [0.5, 0]}}})";
    std::ofstream(dir / "materials.json")
        << R"({"materials": {"rope": {"texture": "rope.svg", "colors": {"_TintColor": [1, 0.5, 0.25, 1]}, "tiling": [11, 1]}}})";
    ASSERT_TRUE(Sprites::LoadSheet((dir / "sprites.json").string()));
    ASSERT_TRUE(Materials::LoadTable((dir / "materials.json").string()));
    // The files can go already, as everything checked below has to come from what the two loads
    // put in memory.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(Sprites::Get("candy")->pivot, (Vec2{0.5f, 0}));

    Json doc = Json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "LineRenderer", "material": "rope", "startWidth": 0.2}]},
        {"name": "B", "components": [{"type": "LineRenderer", "material": "rope"}]}]})");
    for (GameObject* root : SceneLoader::BuildScene(scene(), doc, "scenes/Lines.json")) scene().Activate(root);
    auto* a = scene().Find("A")->GetComponent<LineRenderer>();
    auto* b = scene().Find("B")->GetComponent<LineRenderer>();
    ASSERT_TRUE(a && b);
    MaterialRef table = Materials::Get("rope");
    // sharedMaterial() is the table's own entry, while material() gives a copy belonging to that
    // renderer, starting with the table's texture, tiling and colours.
    EXPECT_EQ(a->sharedMaterial(), table);
    EXPECT_NE(a->material(), table);
    EXPECT_NE(a->material(), b->material());
    EXPECT_EQ(a->material()->mainTexture, "rope.svg");
    EXPECT_EQ(a->material()->mainTextureScale, (Vec2{11, 1}));

    // The colour is held by value here, so the new alpha reaches the material through SetColor.
    // The tiling is a plain field and is changed in place. Neither change may show up in B's copy
    // or in the table.
    Color tint = a->material()->GetColor("_TintColor");
    tint.a = 0.25f;
    a->material()->SetColor("_TintColor", tint);
    a->material()->mainTextureScale.x = 4;
    EXPECT_FLOAT_EQ(a->material()->GetColor("_TintColor").a, 0.25f);
    EXPECT_FLOAT_EQ(b->material()->GetColor("_TintColor").a, 1);
    EXPECT_FLOAT_EQ(table->GetColor("_TintColor").a, 1);
    EXPECT_FLOAT_EQ(b->material()->mainTextureScale.x, 11);
    EXPECT_EQ(a->drawnMaterial(), a->material().get());
}

TEST_F(RenderTest, LineBoundsCoverThePointsAndTheWidth) {
    GameObject* go = scene().CreateObject("line");
    go->transform()->SetPosition({10, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.2f;
    // The points span x 0..2 and y -1..1. Half the width, 0.1, is added on every side, so both
    // extents are 1 + 0.1 = 1.1. The centre stays at x 1 although the object stands at x 10,
    // because points are in world space by default.
    line->SetPositions({{0, 0, 0}, {2, 1, 0}, {1, -1, 0}});
    Bounds b = line->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.1f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.1f, 1e-5f);
    line->useWorldSpace = false;  // now the points are relative to the object at x = 10
    EXPECT_NEAR(line->bounds().center.x, 11, 1e-5f);
    EXPECT_THROW(line->SetPosition(3, {}), std::out_of_range);
    // Growing from three points to five fills the new places with the last point, so the added
    // segments have no length instead of running off to the origin.
    line->SetPositionCount(5);
    EXPECT_EQ(line->GetPosition(4), (Vec3{1, -1, 0}));
}

TEST_F(RenderTest, TrailPointsExpireAfterTheirTimeAndStandStillWhilePaused) {
    GameObject* go = scene().CreateObject("candy");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    // A step of 0.2 exceeds minVertexDistance, so every frame of movement can leave a point.
    for (int i = 0; i < 60; ++i) {  // one second moving 0.2 units a frame
        go->transform()->SetPosition({0.2f * static_cast<float>(i), 0, 0});
        Frames(1);
    }
    // Only the last half second of points is left, newest last.
    EXPECT_GE(trail->positionCount(), 29);
    EXPECT_LE(trail->positionCount(), 30);
    EXPECT_LT(trail->AgeOf(0), 0.5f);
    EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, 0.2f * 59, 1e-4f);

    int before = trail->positionCount();
    // timeScale is static and outlives this test, so it has to be set back to 1. The check in
    // between is an EXPECT, which lets the test go on to that reset even when it fails.
    Time::timeScale = 0;
    Frames(60);
    EXPECT_EQ(trail->positionCount(), before) << "paused game time keeps the trail";
    Time::timeScale = 1;
    // 31 frames are about 0.517 seconds, just past the trail's 0.5, so even the newest point has
    // expired.
    Frames(31);  // standing still: no new points, the old ones run out
    EXPECT_EQ(trail->positionCount(), 0);
    go->transform()->SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace snip
