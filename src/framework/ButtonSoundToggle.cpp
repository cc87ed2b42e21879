/*
 * The base flips first, so IsOn() hands Sound the new state before the click is requested.
 */
#include "framework/ButtonSoundToggle.h"

#include "framework/Sound.h"

namespace snip {

void ButtonSoundToggle::Start() { SetIsOn(Sound::IsEnabled()); }

void ButtonSoundToggle::Toggle() {
    TButton::Toggle();
    Sound::SetSoundEnabled(IsOn());
    Sound::instance->PlayButton(Sound::Button::Default);
}

}  // namespace snip
