// Labels asked for ahead: the worker renders them with its own fonts, exactly as
// the drawing thread would, the first draw takes them up without rendering, and
// prefetched labels nothing draws are dropped like unused ones; without a worker they
// are made a few a frame on the drawing thread. A scene's labels, hidden panels
// included, are asked for when it loads, and those of the dialogs it can open.
#include "platform/sdl/TextCache.h"

#include <memory>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Text.h"
#include "framework/DialogController.h"
#include "game/GameSetup.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlTestWindow.h"
#include "support/TestApp.h"

namespace snip {
namespace {

struct LabelCase {
    int px, wrap;
    TextCache::Align align;
    const char* text;
};
const LabelCase kLabels[] = {
    {40, 0, TextCache::Align::Center, "Play"},
    {24, 120, TextCache::Align::Right, "Five creatures and five candies to choose from."},
    {31, 90, TextCache::Align::Left, "Take your time"},
};

bool WaitReady(TextCache& texts, size_t n) {
    for (int i = 0; i < 2500 && texts.readyCount() < n; ++i) SDL_Delay(2);
    return texts.readyCount() >= n;
}

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.renderer()) << SDL_GetError();
        if (TextCache::FindFont("").empty()) GTEST_SKIP() << "no font installed";
    }
    // The game's home screen loaded into `t`, drawn by `drawer` at every frame.
    void StartHome(test::TestApp& t, std::unique_ptr<SceneDrawer>& drawer) {
        RegisterGameTypes();
        ASSERT_TRUE(LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data"));
        drawer = std::make_unique<SceneDrawer>(window.renderer(), std::string(SNIP_SOURCE_DIR) + "/data/art");
        t.app.drawHook = [&t, d = drawer.get()] { d->Draw(t.scene()); };
        ASSERT_TRUE(t.app.LoadSceneNow("Home"));
    }
    // Every label of kLabels as `texts` gives it is the label `direct` makes when drawn.
    void ExpectSameLabels(TextCache& texts, TextCache& direct) {
        for (const auto& c : kLabels) {
            SCOPED_TRACE(c.text);
            TextCache::Label a = texts.Get("", c.px, c.wrap, c.align, c.text);
            TextCache::Label d = direct.Get("", c.px, c.wrap, c.align, c.text);
            ASSERT_TRUE(a.texture && d.texture);
            EXPECT_EQ(a.width, d.width);
            EXPECT_EQ(a.height, d.height);
            EXPECT_EQ(Pixels(a), Pixels(d));
        }
    }
    // The label's pixels, drawn alone at the top left.
    std::vector<Uint32> Pixels(const TextCache::Label& l) {
        SDL_SetRenderDrawColor(window.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(window.renderer());
        SDL_Rect dst{0, 0, l.width, l.height};
        SDL_RenderCopy(window.renderer(), l.texture, nullptr, &dst);
        SDL_Surface* s = window.Read();
        std::vector<Uint32> out;
        for (int y = 0; y < l.height && y < s->h; ++y)
            for (int x = 0; x < l.width && x < s->w; ++x)
                out.push_back(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x]);
        SDL_FreeSurface(s);
        return out;
    }
    test::SdlTestWindow window{400, 300};
};

TEST_F(TextCacheTest, PrefetchedLabelsAreTheLabelsTheDrawingThreadRenders) {
    TextCache ahead(window.renderer());
    TextCache direct(window.renderer(), false);
    for (const auto& c : kLabels) ahead.Prefetch("", c.px, c.wrap, c.align, c.text);
    ahead.Prefetch("", 40, 0, TextCache::Align::Center, "Play");  // asked twice: one job
    EXPECT_EQ(ahead.pendingCount(), std::size(kLabels));
    ASSERT_TRUE(WaitReady(ahead, std::size(kLabels)));
    EXPECT_EQ(ahead.rasterised(), 0) << "nothing is uploaded before it is drawn";
    ExpectSameLabels(ahead, direct);
    EXPECT_EQ(ahead.renderedOnDemand(), 0);
    EXPECT_EQ(ahead.pendingCount(), 0u);
    EXPECT_EQ(ahead.rasterised(), static_cast<long>(std::size(kLabels)));
    ahead.Get("", 40, 0, TextCache::Align::Center, "Play");
    EXPECT_EQ(ahead.rasterised(), static_cast<long>(std::size(kLabels))) << "made once";
    // A prefetch of what is made already asks for nothing.
    ahead.Prefetch("", 40, 0, TextCache::Align::Center, "Play");
    EXPECT_EQ(ahead.pendingCount(), 0u);
}

// A build without threads: the drawing thread makes queued labels after drawing, at
// least one a frame, none in a frame that made one when drawing it; the same labels.
TEST_F(TextCacheTest, WithoutAWorkerQueuedLabelsAreMadeAFewEachFrame) {
    TextCache texts(window.renderer(), false);
    TextCache direct(window.renderer(), false);
    for (const auto& c : kLabels) texts.Prefetch("", c.px, c.wrap, c.align, c.text);
    EXPECT_EQ(texts.readyCount(), 0u) << "nothing is made before the frame's drawing is over";
    texts.WorkQueued(0);
    EXPECT_EQ(texts.readyCount(), 1u);
    texts.EndFrame();
    const LabelCase& last = kLabels[2];
    EXPECT_TRUE(texts.Get("", last.px, last.wrap, last.align, last.text).texture);  // drawn before its turn
    EXPECT_EQ(texts.renderedOnDemand(), 1);
    texts.WorkQueued(1e9);
    EXPECT_EQ(texts.readyCount(), 1u) << "a frame that made a label when drawing it makes none ahead";
    texts.EndFrame();
    texts.WorkQueued(0);
    EXPECT_EQ(texts.readyCount(), 2u);
    ExpectSameLabels(texts, direct);
    EXPECT_EQ(texts.renderedOnDemand(), 1);
    EXPECT_EQ(texts.pendingCount(), 0u);
    // A large budget works the whole queue off in one frame.
    TextCache all(window.renderer(), false);
    for (const auto& c : kLabels) all.Prefetch("", c.px, c.wrap, c.align, c.text);
    all.WorkQueued(1e9);
    EXPECT_EQ(all.readyCount(), std::size(kLabels));
}

TEST_F(TextCacheTest, PrefetchedLabelsNothingDrawsAreDropped) {
    TextCache texts(window.renderer());
    for (const auto& c : kLabels) texts.Prefetch("", c.px, c.wrap, c.align, c.text);
    ASSERT_TRUE(WaitReady(texts, std::size(kLabels)));
    for (int f = 0; f < 60; ++f) texts.EndFrame(30);
    EXPECT_EQ(texts.pendingCount(), 0u);
    EXPECT_EQ(texts.labelCount(), 0u);
    // Asked for later, it is rendered again as usual.
    EXPECT_TRUE(texts.Get("", 40, 0, TextCache::Align::Center, "Play").texture);
}

// Home's mode panel is hidden when the scene loads; its labels are made with the shown ones.
TEST_F(TextCacheTest, ASceneLabelsAreAskedForWhenItLoadsHiddenPanelsIncluded) {
    test::TestApp t;
    std::unique_ptr<SceneDrawer> made;
    ASSERT_NO_FATAL_FAILURE(StartHome(t, made));
    SceneDrawer& drawer = *made;
    drawer.PrefetchLabels(t.scene());
    size_t asked = drawer.texts().pendingCount();
    ASSERT_TRUE(WaitReady(drawer.texts(), asked));
    t.Frames(1);
    long drawn = drawer.texts().rasterised();
    EXPECT_GE(drawn, 3) << "the title and the buttons";
    EXPECT_EQ(drawer.texts().renderedOnDemand(), 0);
    EXPECT_EQ(drawer.texts().pendingCount(), asked - static_cast<size_t>(drawn)) << "every drawn label was prefetched";
    EXPECT_GE(drawer.texts().pendingCount(), 3u) << "the hidden mode panel's labels wait for it";
    t.app.drawHook = nullptr;
}

// The dialogs a scene can open are made from templates during a frame: their labels are
// laid out from copies built for that (no callback runs, nothing joins the scene), the
// ones the templates hold in turn too, and kept long after unused labels go.
TEST_F(TextCacheTest, TemplateLabelsAreAskedForAheadAndKeptUntilTheDialogOpens) {
    test::TestApp t;
    std::unique_ptr<SceneDrawer> made;
    ASSERT_NO_FATAL_FAILURE(StartHome(t, made));
    SceneDrawer& drawer = *made;
    t.Frames(1);
    const size_t objects = t.scene().objectCount();
    Dialog* before = DialogController::instance->current();
    std::vector<PrefabRef> templates = SceneLoader::TemplatesHeldBy(t.scene().roots());
    ASSERT_FALSE(templates.empty()) << "the dialog controller's templates";
    for (size_t i = 0; i < templates.size(); ++i)  // and the ones they hold in turn
        for (PrefabRef& inner : drawer.PrefetchTemplateLabels(*templates[i]))
            if (std::find(templates.begin(), templates.end(), inner) == templates.end()) templates.push_back(inner);
    EXPECT_EQ(t.scene().objectCount(), objects);
    EXPECT_EQ(DialogController::instance->current(), before);
    EXPECT_GT(templates.size(), DialogController::instance->baseDialogs.size() / 2) << "the dialogs, at least";
    size_t asked = drawer.texts().pendingCount();
    EXPECT_GE(asked, 3 * templates.size() / 2) << "titles and buttons";
    ASSERT_TRUE(WaitReady(drawer.texts(), asked));
    t.Frames(400);  // far past the 120 frames unused labels are kept
    EXPECT_EQ(drawer.texts().pendingCount(), asked);
    EXPECT_EQ(drawer.texts().renderedOnDemand(), 0);
    t.app.drawHook = nullptr;
}

// A dialog pops open by scaling its panel from 0 through 1.08 to 1: each label is made
// once, at its size at rest (the one asked for ahead from the template), and drawn
// scaled meanwhile, not made again at each frame's width.
TEST_F(TextCacheTest, ADialogPoppingOpenMakesEachLabelOnceAtItsRestSize) {
    test::TestApp t;
    std::unique_ptr<SceneDrawer> made;
    ASSERT_NO_FATAL_FAILURE(StartHome(t, made));
    SceneDrawer& drawer = *made;
    t.Frames(1);
    for (const PrefabRef& templ : SceneLoader::TemplatesHeldBy(t.scene().roots())) drawer.PrefetchTemplateLabels(*templ);
    const size_t asked = drawer.texts().pendingCount();
    ASSERT_TRUE(WaitReady(drawer.texts(), asked));
    const long before = drawer.texts().rasterised();

    DialogController::instance->ShowDialog(DialogType::Pause, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    Dialog* dialog = DialogController::instance->current();
    ASSERT_TRUE(dialog);
    Transform* panel = dialog->transform()->Find("Panel");
    ASSERT_TRUE(panel);
    t.Frames(6);
    const float opening = panel->localScale().x;
    EXPECT_GT(opening, 0.05f);
    EXPECT_LT(opening, 0.95f) << "still popping open";
    t.Frames(30);  // the animation takes 0.25 s
    EXPECT_EQ(panel->localScale().x, 1.0f);

    long labels = 0;
    dialog->gameObject()->Walk(false, [&](const GameObject* g) {
        for (Text* txt : g->GetComponents<Text>()) labels += txt->isActiveAndEnabled() && !txt->text.empty();
        return true;
    });
    EXPECT_GE(labels, 4) << "title and buttons";
    EXPECT_EQ(drawer.texts().rasterised() - before, labels);
    EXPECT_EQ(drawer.texts().renderedOnDemand(), 0);
    EXPECT_EQ(drawer.texts().pendingCount(), asked - static_cast<size_t>(labels)) << "each one was asked for ahead";
    t.app.drawHook = nullptr;
}

}  // namespace
}  // namespace snip
