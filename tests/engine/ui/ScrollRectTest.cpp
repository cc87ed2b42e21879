#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace snip::uitest {
namespace {

// A horizontal page scroller: a full-width 800-unit-high viewport over content three
// screens wide, starting at its left edge; a button on the first page.
class UIScrollRect : public UIScene {
protected:
    void SetUp() override {
        UIScene::SetUp();
        RectTransform* view = AddRect("Scroll View", nullptr, {0, 0.5f}, {1, 0.5f}, {0, 800});
        view->gameObject()->AddComponent<Image>()->color = Color::Clear();
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->vertical = false;
        content = AddRect("Content", view->gameObject(), {0, 0.5f}, {0, 0.5f}, {3240, 800}, {}, {0, 0.5f});
        scroll->content = content;
        probe = scene().CreateObject("Controller")->AddComponent<UiProbe>();
        Image* img = AddImage("Level 1", content->gameObject(), {200, 100});
        RectTransform* rt = img->rectTransform();
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->anchoredPosition = {540, 0};  // canvas (540, 960): pixels (270, 480)
        button = img->gameObject()->AddComponent<Button>();
        button->onClick.bindings.push_back({probe, "OnButtonClick", 1});
        Frame();
    }
    float ContentX() const { return content->canvasPosition().x; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    UiProbe* probe = nullptr;
    Button* button = nullptr;
};

TEST_F(UIScrollRect, DragStartingOnAButtonScrollsTheViewWithoutClicking) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    Down({270, 480});
    EXPECT_TRUE(button->pressed());
    for (float x : {260.f, 240.f, 210.f, 170.f}) MoveTo({x, 480});
    EXPECT_TRUE(scroll->dragging());
    EXPECT_FALSE(button->pressed());  // the drag took the press away
    EXPECT_NEAR(ContentX(), -200, 1e-3f);  // 100 pixels left = 200 canvas units, following the finger
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 200.0f / 2160, 1e-5f);
    Up({170, 480});
    EXPECT_EQ(probe->clicks, 0);
    // The fling goes on after the release and slows down.
    Vec2 v0 = scroll->velocity();
    EXPECT_LT(v0.x, -100);
    float released = ContentX();
    Frames(30);
    EXPECT_LT(ContentX(), released);
    EXPECT_GT(scroll->velocity().x, v0.x);
    EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(UIScrollRect, PulledPastTheEdgeItGivesWayAndSpringsBack) {
    Down({270, 480});
    for (float x : {290.f, 320.f, 370.f}) MoveTo({x, 480});  // 200 canvas units past the left edge
    float shown = ContentX();
    EXPECT_GT(shown, 20);
    EXPECT_LT(shown, 150);  // the rubber band shows less than the pull
    Up({370, 480});
    Frames(60);
    EXPECT_NEAR(ContentX(), 0, 0.5f);
    EXPECT_EQ(scroll->velocity().x, 0);
    EXPECT_EQ(probe->clicks, 0);
}

TEST_F(UIScrollRect, InertiaDecaysByTheDecelerationRatePerSecond) {
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(ContentX(), -1080, 1e-3f);
    scroll->SetVelocity({-1000, 0});
    Frames(60);  // one second
    EXPECT_NEAR(scroll->velocity().x, -1000 * scroll->decelerationRate, 1.0f);
    float travelled = -1080 - ContentX();
    // The integral of 1000 * 0.135^t over one second is about 432 units.
    EXPECT_GT(travelled, 400);
    EXPECT_LT(travelled, 445);

    // Clamped content stops dead at its edge.
    scroll->movementType = MovementType::Clamped;
    scroll->SetVelocity({-100000, 0});
    Frames(10);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-5f);
    EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(UIScrollRect, MasksClipHitsAndValueChangesAreReported) {
    std::vector<Vec2> seen;
    scroll->onValueChanged.AddListener([&](Vec2 p) { seen.push_back(p); });
    scroll->SetHorizontalNormalizedPosition(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].x, 1);
    // Raised 430 units, the button (canvas y 1340..1440) pokes out of the viewport (y 560..1360):
    // only its part inside the viewport can be pressed.
    scroll->SetHorizontalNormalizedPosition(0);
    content->anchoredPosition.y = 430;
    Image* buttonImage = button->GetComponent<Image>();
    EXPECT_EQ(ui().Raycast({270, 960 - 1350 * 0.5f}), buttonImage);
    EXPECT_EQ(ui().Raycast({270, 960 - 1400 * 0.5f}), nullptr);
}

}  // namespace
}  // namespace snip::uitest
