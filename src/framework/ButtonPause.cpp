/*
 * Opens the pause dialog, then sets the global time scale to 0, which no code here restores.
 */
#include "framework/ButtonPause.h"

#include "engine/core/Time.h"
#include "framework/DialogController.h"
#include "framework/Sound.h"

namespace snip {

void ButtonPause::OnClick() {
    DialogController::instance->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
    Time::timeScale = 0;
    Sound::instance->PlayButton(Sound::Button::Default);
}

}  // namespace snip
