#include "framework/ButtonShowDialog.h"

#include "engine/data/Registry.h"
#include "framework/DialogController.h"
#include "framework/Sound.h"

namespace snip {

void ButtonShowDialog::OnClick() {
    // A second press while it shows (or closes) opens no second one.
    DialogController::instance->ShowDialog(dialog, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    Sound::instance->PlayButton(Sound::Button::Default);
}

void RegisterButtonShowDialogType(Registry& r) {
    r.Add<ButtonShowDialog>().Field("dialog", &ButtonShowDialog::dialog).Method("OnClick", &ButtonShowDialog::OnClick);
}

}  // namespace snip
