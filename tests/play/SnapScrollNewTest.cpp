// `snapScrollNew`: an item of a scrolled list lands at the scroll view's origin.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "play/SnapScrollNew.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// Builds a canvas, a scroll view and a content strip by hand, snaps to each item and measures
// where it lands in the view's local space. The view, the content and the items all have offsets
// of their own, so a position taken in the wrong space would miss the origin.
TEST(SnapScrollNew, BringsTheChosenItemToTheViewsOrigin) {
    test::TestApp t;
    GameObject* canvas = t.scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->StretchToParent();
    auto child = [](GameObject* parent, GameObject* g, Vec2 pos, Vec2 size) {
        g->transform()->SetParent(parent->transform(), false);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    };
    GameObject* view = t.scene().CreateObject("View");
    child(canvas, view, {100, -50}, {600, 300});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = t.scene().CreateObject("Content");
    RectTransform* contentRect = child(view, content, {-30, 0}, {2000, 300});
    scroll->content = Ref<RectTransform>(contentRect);
    // The items sit at x = -600, -100 and 400, and at y = 40, so both axes need a correction.
    for (int i = 0; i < 3; ++i) child(content, t.scene().CreateObject("Item"), {-600.0f + 500.0f * i, 40}, {200, 200});

    auto* snap = view->AddComponent<snapScrollNew>();
    snap->scrollRect = Ref<ScrollRect>(scroll);
    snap->contentPanel = Ref<RectTransform>(contentRect);
    RectTransform* viewRect = view->GetComponent<RectTransform>();
    // The order makes the content move both ways and start from where the previous snap left it.
    for (int i : {2, 0, 1}) {
        snap->SnapToItem(i);
        auto* item = content->transform()->children()[static_cast<size_t>(i)]->gameObject()->GetComponent<RectTransform>();
        Vec2 at = viewRect->CanvasToLocal(item->canvasPosition());
        EXPECT_NEAR(at.x, 0, 1e-3f) << i;
        EXPECT_NEAR(at.y, 0, 1e-3f) << i;
    }
    // Three items make 2 the last valid index.
    EXPECT_THROW(snap->SnapToItem(3), std::out_of_range);
}

}  // namespace
}  // namespace snip
