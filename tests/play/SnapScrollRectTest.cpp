// The page scroller of the selection screen: nearest page, fling arithmetic, the
// glide, the arrows and the pager without pages.
#include <gtest/gtest.h>

#include <stdexcept>

#include "play/SelectLevelFixture.h"

namespace snip {
namespace {

using test::MenuFixture;

// Checks the pager first as plain arithmetic, then in the selection scene. A released drag picks
// the nearest page, adds the pages of the fling, keeps the result within the ends and glides there
// over the following frames. The index, indicator and label change at once, while the scroll
// position arrives later, so tests step time before reading it.
TEST(SnapScrollRectMath, FindNearestTakesTheLowerIndexOnATie) {
    const std::vector<float> points{0, 0.25f, 0.5f, 0.75f, 1};
    struct Case {
        float f;
        int index;
    };
    for (Case c : {Case{-0.3f, 0}, Case{0.1f, 0}, Case{0.125f, 0}, Case{0.13f, 1}, Case{0.6f, 2}, Case{1.4f, 4}})
        EXPECT_EQ(SnapScrollRect::FindNearest(c.f, points), c.index) << c.f;
    EXPECT_EQ(SnapScrollRect::FindNearest(0.7f, {}), 0);
}

TEST(SnapScrollRectMath, AFlingSkipsOnePageMorePerStepOfSpeed) {
    struct Case {
        float v;
        int pages;
    };
    // The sign is reversed: moving left (negative) goes to higher pages. Speeds below 100 add
    // nothing, and the gain grows more slowly than the speed: 450 gives 2 pages and 1600 gives 4.
    for (Case c : {Case{0, 0}, Case{-99, 0}, Case{99.9f, 0}, Case{-100, 1}, Case{100, -1}, Case{-450, 2},
                   Case{450, -2}, Case{-1600, 4}})
        EXPECT_EQ(SnapScrollRect::FlingPages(c.v), c.pages) << c.v;
}

class SnapScrollRectTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Set after the base SetUp, which clears the mode flags, and before the scene opens and
        // reads them.
        HomeController::easySelect = true;
        Open("SelectLevel");
    }
    /// Releases a drag at `position` (normalised) with the view moving at `v` canvas units per second.
    void Release(float position, float v) {
        Pager().scroll->SetHorizontalNormalizedPosition(position);
        Pager().scroll->SetVelocity({v, 0});
        Pager().OnEndDrag({});
    }
};

TEST_F(SnapScrollRectTest, TheEndOfADragGlidesToTheNearestPagePlusTheFling) {
    struct Case {
        float position, v;
        int page;
    };
    // 0.30 is nearest to 0.25, page 1; a fling of -450 adds 2 and gives page 3. From 0.70, page 3,
    // the same fling would give 5 and stops at 4; from page 1, +450 would give -1 and stops at 0.
    for (Case c : {Case{0.30f, -60, 1}, Case{0.30f, 80, 1}, Case{0.40f, 0, 2}, Case{0.30f, -450, 3},
                   Case{0.70f, -450, 4}, Case{0.30f, 450, 0}}) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.v);
        Release(c.position, c.v);
        EXPECT_EQ(Pager().indexH, c.page);
        EXPECT_TRUE(Pager().LerpH);
        EXPECT_TRUE(Pager().indicators[static_cast<size_t>(c.page)]->activeSelf());
        EXPECT_TRUE(Shows("Page " + std::to_string(c.page + 1)));
        t.Seconds(3);
        EXPECT_NEAR(Pager().scroll->horizontalNormalizedPosition(), c.page / 4.0f, 1e-3f);
    }
}

TEST_F(SnapScrollRectTest, ADragTakesOverFromTheGlide) {
    // The glide has to be running first, or the check after the drag would prove nothing.
    Release(0.3f, -450);
    ASSERT_TRUE(Pager().LerpH);
    Pager().OnDrag({});
    EXPECT_FALSE(Pager().LerpH);
    EXPECT_FALSE(Pager().LerpV);
}

TEST_F(SnapScrollRectTest, TheArrowsStepOnePageAndStopAtTheEnds) {
    Pager().SetPage(4, true);
    events.clear();
    Object("Next Button").GetComponent<Button>()->Click();
    EXPECT_EQ(ButtonSounds(), 1) << "the button sound plays even on the last page";
    EXPECT_EQ(Pager().indexH, 4);
    EXPECT_TRUE(Shows("Page 5"));
    Object("Previous Button").GetComponent<Button>()->Click();
    EXPECT_EQ(Pager().indexH, 3);
    t.Seconds(3);
    EXPECT_NEAR(Pager().scroll->horizontalNormalizedPosition(), 0.75f, 1e-3f);
    Pager().SetPage(0, true);
    Object("Previous Button").GetComponent<Button>()->Click();
    EXPECT_EQ(Pager().indexH, 0);
    // Three clicks since the events were cleared, two of them at an end; SetPage itself makes no
    // sound.
    EXPECT_EQ(ButtonSounds(), 3);
}

TEST_F(SnapScrollRectTest, APagerWithoutPagesIsAnOutOfRangeError) {
    GameObject* go = t.scene().CreateObject("Empty Pager");
    // The object is inactive before the component is added, so that Awake runs when the test calls
    // it, after the page count is set.
    go->SetActive(false);
    auto* pager = go->AddComponent<SnapScrollRect>();
    pager->screens = 0;
    EXPECT_THROW(pager->Awake(), std::out_of_range);
    pager->screens = 1;
    pager->Awake();
    EXPECT_EQ(pager->points, std::vector<float>{0});
}

}  // namespace
}  // namespace snip
