// `ButtonShowDialog`: a button that opens one kind of dialog of the dialog manager
// (the home screen's settings button opens the settings dialog), unless another
// dialog already shows, and plays the button click.
#pragma once
#include "engine/core/Behaviour.h"
#include "framework/Dialog.h"

namespace snip {

class Registry;

class ButtonShowDialog : public Behaviour {
    SNIP_COMPONENT(ButtonShowDialog)
public:
    /// The kind of dialog it opens (level data).
    DialogType dialog = DialogType::Settings;

    /// Bound to the button's press in the scene data.
    void OnClick();
};

void RegisterButtonShowDialogType(Registry& r);

}  // namespace snip
