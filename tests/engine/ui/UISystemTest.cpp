/*
 * Drives presses into the UI and checks which graphic receives them and what happens next. The
 * fixture puts a button in the middle of the screen and binds it to UiProbe through JSON. Some
 * tests hand pointer states straight to ProcessPointer, whose result tells whether the UI took the
 * press; others use Down, MoveTo, Up and Tap, which run whole application frames. The remaining
 * checks cover drawing order in Raycast, toggle events, and errors thrown by one handler while
 * others still wait to run.
 */
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace snip::uitest {
namespace {

class UIPointer : public UIScene {
protected:
    void SetUp() override {
        UIScene::SetUp();
        probe = scene().CreateObject("Controller")->AddComponent<UiProbe>();
        // A 200 x 100 button in the middle of the screen: pixels (220..320, 455..505).
        buttonImage = AddImage("Play", nullptr, {200, 100});
        button = buttonImage->gameObject()->AddComponent<Button>();
        // Bound in data to the controller: OnButtonClick(3).
        ReadContext ctx("test.json");
        ctx.DefineId(7, probe);
        Codec<BindingEvent<>>::Read(
            Json::parse(R"([{"target": {"ref": 7}, "method": "OnButtonClick", "argument": 3}])"), button->onClick,
            ctx);
        ctx.ResolveRefs();
    }
    // The centre of the 540 x 960 area, and so also the centre of anything AddImage places at
    // offset zero.
    static constexpr Vec2 kOnButton{270, 480};
    UiProbe* probe = nullptr;
    Image* buttonImage = nullptr;
    Button* button = nullptr;
};

TEST_F(UIPointer, PressOverAButtonIsTakenAndClicksIt) {
    // The three flags are down, held and up. A full click is therefore three calls: pressed this
    // frame, still held, then released.
    EXPECT_TRUE(ui().ProcessPointer({kOnButton, true, true, false}));
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(button->state(), Selectable::State::Pressed);
    EXPECT_TRUE(ui().ProcessPointer({kOnButton, false, true, false}));
    EXPECT_EQ(probe->clicks, 0);  // a click needs the release
    EXPECT_TRUE(ui().ProcessPointer({kOnButton, false, false, true}));
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastArg, 3);
}

// The UI decides at the press who owns the pointer: a press that starts on empty space stays
// refused until its release, even over the button.
TEST_F(UIPointer, PressElsewhereIsLeftForTheColliders) {
    EXPECT_FALSE(ui().ProcessPointer({{20, 20}, true, true, false}));
    EXPECT_FALSE(ui().ProcessPointer({kOnButton, false, true, false}));  // dragging onto it later does not count
    EXPECT_FALSE(ui().ProcessPointer({kOnButton, false, false, true}));
    EXPECT_EQ(probe->clicks, 0);
}

TEST_F(UIPointer, ThroughTheFrameLoopTheUIComesBeforeOtherHooks) {
    int worldPresses = 0;
    // Adds one for each frame in which the hook sees a press. Returning false leaves the pointer
    // unclaimed. Of the two taps only the one at (20, 20) gets this far, since the UI takes the
    // one on the button first.
    app.pointerHooks.push_back([&](const Input::Pointer& p) {
        worldPresses += p.down;
        return false;
    });
    Tap(kOnButton);
    Tap({20, 20});
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(worldPresses, 1);
}

TEST_F(UIPointer, NoClickWhenNotInteractableOrReleasedElsewhere) {
    button->SetInteractable(false);
    EXPECT_EQ(buttonImage->stateTint, button->disabledColor);
    Tap(kOnButton);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(probe->clicks, 0);

    button->SetInteractable(true);
    EXPECT_EQ(buttonImage->stateTint, button->normalColor);
    // The press begins on the button and ends away from it, so it must not count as a click.
    Down(kOnButton);
    MoveTo({20, 20});
    Up({20, 20});
    EXPECT_EQ(probe->clicks, 0);
}

TEST_F(UIPointer, TopmostGraphicWinsAndLabelsLetPressesThrough) {
    // A later sibling is drawn on top; a canvas of higher order is above both.
    Image* cover = AddImage("Cover", nullptr, {200, 100});
    // Cover has the same size and place as the button, so only the sibling order can decide
    // between them.
    EXPECT_EQ(ui().Raycast(kOnButton), cover);
    GameObject* top = scene().CreateObject("TopCanvas");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    top->AddComponent<RectTransform>();
    Image* dialog = AddImage("Dialog", top, {50, 50});
    // The first canvas comes later in the hierarchy but has the lower order.
    canvasObject->transform()->SetAsLastSibling();
    EXPECT_EQ(ui().Raycast(kOnButton), dialog);
    // From here the candidates are removed one at a time, from the top down: dialog stops being a
    // target, then cover is made inactive, which leaves the button's image.
    dialog->raycastTarget = false;
    EXPECT_EQ(ui().Raycast(kOnButton), cover);
    cover->gameObject()->SetActive(false);
    EXPECT_EQ(ui().Raycast(kOnButton), buttonImage);

    // A label on the button is not a target: the press still reaches the button.
    GameObject* labelObject = AddRect("Label", button->gameObject(), {0, 0}, {1, 1}, {})->gameObject();
    // The label's anchors stretch it over the whole button, so the tap at the centre lands inside
    // its rect too.
    labelObject->AddComponent<Text>()->text = "Play";
    Tap(kOnButton);
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(UIPointer, ToggleFlipsAndRaisesItsEventOnce) {
    Image* box = AddImage("Sound", nullptr, {100, 100}, {0, 400});  // pixels (245..295, 255..305)
    // The check mark spans pixels (250..290, 260..300), so the taps at (270, 280) land on this
    // child image and still have to reach the Toggle on its parent.
    Image* check = AddImage("Check", box->gameObject(), {80, 80});
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    // Starts switched on without raising the event, so the first tap turns it off. The probe's
    // flag starts as true, which makes the false seen later proof that the binding ran with the
    // new state.
    toggle->SetIsOnWithoutNotify(true);
    // A binding without an argument to a bool method receives the new state.
    toggle->onValueChanged.bindings.push_back({probe, "SetFlag", Json()});
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    Tap({270, 280});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    EXPECT_FALSE(probe->flag);
    EXPECT_EQ(seen, std::vector<bool>{false});

    toggle->SetIsOn(false);  // no change, no event
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(seen.size(), 1u);
    Tap({270, 280});
    // The toggle was silently set back on, so the second tap turns it off again and adds another
    // false, not a true.
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
}

TEST_F(UIPointer, AFailingBindingIsLoggedAndTheOthersStillRun) {
    // Placed in front of the OnButtonClick binding, so the exception comes before the handler that
    // must still run.
    button->onClick.bindings.insert(button->onClick.bindings.begin(), MethodBinding{probe, "Boom", Json()});
    int heard = 0;
    button->onClick.AddListener([] { throw NullReferenceError("Object reference not set to an object"); });
    button->onClick.AddListener([&] { ++heard; });
    LogCapture log;
    Tap(kOnButton);
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(heard, 1);
    // One error comes from Boom and one from the throwing listener. The first names component,
    // method and object; the second names the event and the button's object.
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "UiProbe.Boom on 'Controller': index 7"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "Button.onClick on 'Play'"), 1) << log.Dump();
}

}  // namespace
}  // namespace snip::uitest
