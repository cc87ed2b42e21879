#include "framework/OkDialog.h"

#include "framework/Sound.h"

namespace snip {

void OkDialog::OnOkClick() {
    if (closing()) return;
    // The click is played on both sides of the action, as the game always has.
    Sound::instance->PlayButton(Sound::Button::Default);
    if (onOkClick) onOkClick();
    Sound::instance->PlayButton(Sound::Button::Default);
    Close();
}

}  // namespace snip
