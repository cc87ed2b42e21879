/*
 * Both answers do nothing once closing() holds, so a press during closing repeats neither the
 * action nor the click.
 */
#include "framework/YesNoDialog.h"

#include "framework/Sound.h"

namespace snip {

void YesNoDialog::OnYesClick() {
    if (closing()) return;
    if (onYesClick) onYesClick();
    Sound::instance->PlayButton(Sound::Button::Default);
    Close();
}

void YesNoDialog::OnNoClick() {
    if (closing()) return;
    if (onNoClick) onNoClick();
    Sound::instance->PlayButton(Sound::Button::Default);
    Close();
}

}  // namespace snip
