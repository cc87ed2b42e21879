#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "UITestScene.h"

namespace snip::uitest {
namespace {

using UIRectTransform = UIScene;

struct RectCase {
    const char* what;
    Vec2 anchorMin, anchorMax, sizeDelta, position, pivot;
    UIRect expected;  // canvas units
};

TEST_F(UIRectTransform, AnchorsPivotAndSizePlaceTheRectInTheCanvas) {
    // The canvas is 1080 x 1920 units on a 540 x 960 pixel area.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {0.5f, 0.5f}, {440, 910, 200, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {-100, -200}, {0, 0}, {0.5f, 0.5f}, {50, 100, 980, 1720}},
        {"top left corner", {0, 1}, {0, 1}, {100, 50}, {10, -20}, {0, 1}, {10, 1850, 100, 50}},
        {"pivot bottom right", {1, 0}, {1, 0}, {100, 100}, {0, 0}, {1, 0}, {980, 0, 100, 100}},
        {"bottom strip offset", {0, 0}, {1, 0}, {0, 300}, {0, 50}, {0.5f, 0}, {0, 50, 1080, 300}},
    };
    for (const RectCase& c : cases) {
        RectTransform* rt = AddRect(c.what, nullptr, c.anchorMin, c.anchorMax, c.sizeDelta, c.position, c.pivot);
        EXPECT_EQ(rt->GetCanvasRect(), c.expected) << c.what;
        UIRect screen = rt->GetScreenRect();
        EXPECT_FLOAT_EQ(screen.x, c.expected.x * 0.5f) << c.what;
        EXPECT_FLOAT_EQ(screen.y, 960 - (c.expected.y + c.expected.height) * 0.5f) << c.what;
        EXPECT_FLOAT_EQ(screen.width, c.expected.width * 0.5f) << c.what;
    }
}

TEST_F(UIRectTransform, ChildrenFollowTheirParentsRectAndScale) {
    RectTransform* panel = AddRect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    // Bottom half of the panel, through an object without a rect in between.
    GameObject* plain = scene().CreateObject("plain", panel->transform());
    RectTransform* half = AddRect("half", plain, {0, 0}, {1, 0.5f}, {0, 0});
    EXPECT_EQ(half->GetCanvasRect(), (UIRect{440, 910, 200, 50}));

    panel->anchoredPosition = {100, 0};
    EXPECT_EQ(half->GetCanvasRect(), (UIRect{540, 910, 200, 50}));

    // Scaling the panel scales its children around the panel's pivot (pop-in animations).
    panel->transform()->SetLocalScale({2, 2, 1});
    EXPECT_EQ(half->GetCanvasRect(), (UIRect{440, 860, 400, 100}));
    // A canvas-unit move of the child divides by the parent's scale.
    half->MoveByCanvas({40, 0});
    EXPECT_FLOAT_EQ(half->anchoredPosition.x, 20);
}

TEST_F(UIRectTransform, ScaleFactorBlendsWidthAndHeight) {
    Camera::SetScreen({0, 0, 1080, 1080}, 1080, 1080);  // a square window: 9:16 no longer fits
    const std::pair<float, float> cases[] = {{0, 1.0f}, {1, 0.5625f}, {0.5f, 0.75f}};
    for (auto [match, scale] : cases) {
        canvas->matchWidthOrHeight = match;
        EXPECT_NEAR(canvas->scaleFactor(), scale, 1e-5f) << match;
        EXPECT_NEAR(canvas->size().x, 1080 / scale, 1e-2f) << match;
    }
}

}  // namespace
}  // namespace snip::uitest
