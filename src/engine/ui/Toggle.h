// `Toggle`: an on/off control. A click flips `isOn`, shows or hides its `graphic`
// (the check mark) and raises `onValueChanged` with the new state.
#pragma once
#include "engine/ui/MethodBinding.h"
#include "engine/ui/Selectable.h"

namespace snip {

class Toggle : public Selectable, public PointerClickHandler {
    SNIP_COMPONENT(Toggle)
public:
    /// Shown while the toggle is on.
    Ref<Graphic> graphic;
    /// Bindings with no argument to a method taking a bool receive the new state.
    BindingEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the state; raises onValueChanged when it changes.
    void SetIsOn(bool on);
    /// Sets the state without raising onValueChanged (loading, code syncing the look).
    void SetIsOnWithoutNotify(bool on);

    void OnEnable() override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace snip
