/*
 * Start copies the Music setting into the button; on a press the base flips first, so IsOn()
 * already gives the new state.
 */
#include "framework/ButtonMusicToggle.h"

#include "framework/Music.h"
#include "framework/Sound.h"

namespace snip {

void ButtonMusicToggle::Start() { SetIsOn(Music::IsEnabled()); }

void ButtonMusicToggle::Toggle() {
    TButton::Toggle();
    Music::SetMusicEnabled(IsOn(), true);
    Sound::instance->PlayButton(Sound::Button::Default);
}

}  // namespace snip
