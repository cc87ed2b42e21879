// The dialog controller: show modes, the stack and its return to the dialog below,
// the listeners, closing through the hide animation, the back key, bad kinds.
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "framework/DialogFixture.h"
#include "framework/YesNoDialog.h"

namespace snip::test {
namespace {

// Drives the dialog controller through the fixture's Show, Settle and PressBack, and checks its
// stack, the overlay and the fixture's opened and closed counters. Closing takes several frames,
// so a check straight after a call sees the dialog still hiding, while one after Settle sees the
// end state. A Ref held by a test turns false once its dialog is destroyed, which is how the tests
// tell a dialog that is gone from one that is only hidden.
TEST_F(DialogTest, DontShowDiscardsTheNewDialogWhileAnotherIsCurrent) {
    Ref<Dialog> quit = Show(DialogType::QuitGame);
    Settle();
    ASSERT_EQ(opened, 1);
    Ref<Dialog> pause = Show(DialogType::Pause, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    t.Frames(1);
    EXPECT_FALSE(pause);  // its object is gone
    EXPECT_EQ(dc().current(), quit.get());
    EXPECT_EQ(dc().dialogs().size(), 1u);
    EXPECT_EQ(opened, 1);
    // The single entry is the quit dialog's; the discarded pause dialog never reached the ads
    // notifier.
    EXPECT_EQ(ads->dialogsShown, std::vector<int>{0});
    // With nothing current the same mode simply shows.
    quit->Close();
    Settle();
    Ref<Dialog> again = Show(DialogType::Pause, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    EXPECT_EQ(dc().current(), again.get());
    EXPECT_TRUE(again->IsShowing());
}

// Each case shows a YesNo dialog over a settled pause dialog. IsShowing and activeSelf are checked
// apart because the modes differ in both: a replaced dialog has stopped showing but stays active
// to play its hide animation, while a stacked one is switched off at once.
TEST_F(DialogTest, ModesDecideWhatHappensToTheCurrentDialog) {
    struct Case {
        DialogShow mode;
        bool oldShowing, oldActive;
        size_t stack;
    };
    const Case cases[] = {
        {DialogShow::REPLACE_CURRENT, false, true, 1},  // closing: still drawn while it hides
        {DialogShow::STACK, false, false, 2},
        {DialogShow::OVER_CURRENT, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumNames<DialogShow>::names[static_cast<int>(c.mode)]);
        // Clearing a STACK case shows the lower dialog again and so raises the counter a third
        // time; without this reset the next case would not start from zero.
        opened = 0;
        Ref<Dialog> a = Show(DialogType::Pause);
        Settle();
        Ref<Dialog> b = Show(DialogType::YesNo, c.mode);
        EXPECT_EQ(dc().current(), b.get());
        EXPECT_TRUE(b->IsShowing());
        EXPECT_EQ(a->IsShowing(), c.oldShowing);
        EXPECT_EQ(a->gameObject()->activeSelf(), c.oldActive);
        EXPECT_EQ(dc().dialogs().size(), c.stack);
        EXPECT_EQ(dc().dialogs().back(), b);
        EXPECT_EQ(opened, 2);
        Settle();
        EXPECT_EQ(static_cast<bool>(a), c.mode != DialogShow::REPLACE_CURRENT);  // the replaced one is gone
        // Clear the stack for the next case.
        while (DialogController::instance->current()) {
            // Closing the upper of two dialogs can make the lower one current again, so the loop
            // closes one and lets it finish before looking again.
            dc().CloseCurrentDialog();
            Settle();
        }
        EXPECT_TRUE(dc().dialogs().empty());
    }
}

TEST_F(DialogTest, ClosingAStackedDialogShowsTheOneBelowAgain) {
    Ref<Dialog> pause = Show(DialogType::Pause);
    Settle();
    Ref<Dialog> question = Show(DialogType::YesNo, DialogShow::STACK);
    Settle();
    ASSERT_FALSE(pause->gameObject()->activeSelf());
    static_cast<YesNoDialog&>(*question).OnNoClick();
    Settle();
    EXPECT_FALSE(question);
    EXPECT_EQ(dc().current(), pause.get());
    EXPECT_TRUE(pause->gameObject()->activeSelf());
    EXPECT_TRUE(pause->IsShowing());
    EXPECT_EQ(pause->anim->GetCurrentStateName(), "Idle");  // its show animation played again
    // Three openings: the pause dialog, the question, and the pause dialog coming back.
    EXPECT_EQ(opened, 3);
    // The closed listener waits for the last dialog, so a return to the one below does not raise
    // it.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(overlay().enabled());
    pause->Close();
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlay().enabled());
}

TEST_F(DialogTest, ReplacedDialogHidesWhileTheNewOneShowsThenTheOverlayGoesOff) {
    Ref<Dialog> first = Show(DialogType::QuitGame);
    Settle();
    Ref<Dialog> second = Show(DialogType::QuitGame);
    // Two frames let both animators enter their states while the hide animation is still far from
    // its end.
    t.Frames(2);
    EXPECT_EQ(first->anim->GetCurrentStateName(), "Hide");
    EXPECT_EQ(second->anim->GetCurrentStateName(), "Show");
    Settle();
    EXPECT_FALSE(first);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(overlay().enabled());
    second->Close();
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlay().enabled());
}

TEST_F(DialogTest, ShowingLastsThroughTheHideAnimation) {
    Ref<Dialog> d = Show(DialogType::QuitGame);
    int completes = 0;
    d->onDialogCompleteClosed.Add([&] { ++completes; });
    Settle();
    // The clip length has to be read before closing, as the dialog and its animator are gone
    // afterwards.
    float hide = d->anim->GetClipLength(d->hidingAnimation);
    ASSERT_GT(hide, 0.1f);
    d->Close();
    d->Close();  // a second close does nothing
    int frames = 0;
    // The limit of 120 frames, two seconds, ends the loop even if the dialog never goes away.
    while (d && frames < 120) {
        EXPECT_TRUE(dc().IsDialogShowing());
        EXPECT_TRUE(dc().IsDialogShowing(DialogType::QuitGame));
        EXPECT_FALSE(dc().IsDialogShowing(DialogType::Pause));
        t.Frames(1);
        ++frames;
    }
    EXPECT_FALSE(d);
    // Frames are whole and the destruction may fall a little after the clip's end, hence the
    // margin of 2.5 frames. A clip of 0.25 s is 15 frames, so 13 to 17 would pass.
    EXPECT_NEAR(frames / 60.0f, hide, 2.5f / 60.0f);
    EXPECT_FALSE(dc().IsDialogShowing());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(closed, 1);
}

// No frame is stepped between Close and the checks: a dialog that is not idle yet skips the hide
// animation, and the closed listener runs within the call.
TEST_F(DialogTest, DialogStillShowingItsAnimationClosesAtOnce) {
    Ref<Dialog> d = Show(DialogType::QuitGame);
    t.Frames(2);  // the "show" animation runs
    ASSERT_FALSE(d->IsIdle());
    d->Close();
    EXPECT_FALSE(dc().IsDialogShowing());
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogTest, BackKeyClosesEveryVisibleDialogButNotAStackedOne) {
    struct Case {
        DialogShow mode;
        bool lowerRemains;
    };
    for (Case c : {Case{DialogShow::OVER_CURRENT, false}, Case{DialogShow::STACK, true}}) {
        SCOPED_TRACE(EnumNames<DialogShow>::names[static_cast<int>(c.mode)]);
        closed = 0;
        Ref<Dialog> lower = Show(DialogType::YesNo);
        Settle();
        Ref<Dialog> upper = Show(DialogType::Ok, c.mode);
        Settle();
        // With OVER_CURRENT this one press must close both dialogs. With STACK the lower one is
        // inactive and misses it, so it returns and needs the second press below.
        PressBack();
        Settle();
        EXPECT_FALSE(upper);
        EXPECT_EQ(static_cast<bool>(lower), c.lowerRemains);
        if (c.lowerRemains) {
            EXPECT_EQ(dc().current(), lower.get());
            EXPECT_TRUE(lower->IsShowing());
            EXPECT_EQ(closed, 0);
            PressBack();
            Settle();
        }
        EXPECT_FALSE(dc().IsDialogShowing());
        EXPECT_TRUE(dc().dialogs().empty());
        // One count per case, even when a single press closed two dialogs.
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(DialogTest, KindOutsideTheTableIsAnIndexErrorAndMakesNothing) {
    // Counted before the failing calls, so that a dialog left half made by any of them would show
    // up as an extra object.
    size_t objects = t.scene().objectCount();
    EXPECT_THROW(dc().GetDialog(9), std::out_of_range);
    EXPECT_THROW(dc().GetDialog(-1), std::out_of_range);
    EXPECT_THROW(dc().ShowDialog(DialogType(42), DialogShow::STACK), std::out_of_range);
    EXPECT_THROW(dc().GetDialog(DialogType::InviteFriends), NullReferenceError);  // a slot without template
    EXPECT_EQ(t.scene().objectCount(), objects);
    EXPECT_EQ(opened, 0);

    // From a button of the data: the dispatcher logs it and the frame goes on.
    GameObject* go = t.scene().CreateObject("Bad Button");
    auto* button = go->AddComponent<Button>();
    // Binds the method by name with 42 as its argument, the way scene data does, so the bad kind
    // reaches the controller through the dispatcher and its exception must not leave Click.
    button->onClick.bindings.push_back({Ref<Component>(&dc()), "ShowDialog", Json(42)});
    LogCapture log;
    button->Click();
    t.Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "outside the template table"), 1) << log.Dump();
    EXPECT_FALSE(dc().IsDialogShowing());
}

// Asking for a kind other than the current one is a no-op; the matching kind stops showing at
// once, before any frame runs.
TEST_F(DialogTest, CloseDialogOnlyClosesTheCurrentKind) {
    Ref<Dialog> pause = Show(DialogType::Pause);
    Settle();
    dc().CloseDialog(DialogType::Complete);
    EXPECT_TRUE(pause->IsShowing());
    dc().CloseDialog(DialogType::Pause);
    EXPECT_FALSE(pause->IsShowing());
}

TEST_F(DialogTest, DialogDestroyedFromOutsideLeavesTheStack) {
    Ref<Dialog> d = Show(DialogType::Ok);
    Settle();
    // Close is never called here, yet the stack, the closed listener and the overlay must all be
    // up to date as soon as the object is destroyed.
    DestroyImmediate(d->gameObject());
    EXPECT_FALSE(dc().IsDialogShowing());
    EXPECT_TRUE(dc().dialogs().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlay().enabled());
}

// The newest controller takes over the shared instance. When it is destroyed the instance must go
// back to the earlier one, not become null, or later dialog calls would have no controller.
TEST_F(DialogTest, ControllerOfAnUnloadedSceneHandsBackToTheOneStillAlive) {
    DialogController* kept = &dc();
    GameObject* scenes = t.scene().CreateObject("Scene Dialogs");
    auto* newer = scenes->AddComponent<DialogController>();
    EXPECT_EQ(DialogController::instance.get(), newer);
    DestroyImmediate(scenes);
    EXPECT_EQ(DialogController::instance.get(), kept);
}

}  // namespace
}  // namespace snip::test
