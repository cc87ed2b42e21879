#include "framework/PauseDialog.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "framework/CUtils.h"
#include "framework/Music.h"
#include "framework/Sound.h"

namespace snip {

void PauseDialog::Start() {
    YesNoDialog::Start();
    Ref<PauseDialog> self(this);
    onYesClick = [self] { self->MenuClick(); };
    onNoClick = [self] { self->ContinueClick(); };
    // Without notifying: showing the settings is not a change and makes no click.
    music->SetIsOnWithoutNotify(Music::IsEnabled());
    sound->SetIsOnWithoutNotify(Sound::IsEnabled());
}

void PauseDialog::Update() {
    // Closing alone would leave the time scale at 0 with nothing on screen to restore it.
    if (Input::backKeyDown() && IsShowing()) ContinueClick();
    Dialog::Update();
}

void PauseDialog::OnToggleChanged() { Sound::instance->PlayButton(Sound::Button::Default); }

void PauseDialog::SaveSetting() {
    Music::SetMusicEnabled(music->isOn(), true);
    Sound::SetSoundEnabled(sound->isOn());
}

void PauseDialog::ContinueClick() {
    Time::timeScale = 1;
    SaveSetting();
}

void PauseDialog::MenuClick() { GotoMenu(); }

void PauseDialog::GotoMenu() {
    SaveSetting();
    Time::timeScale = 1;
    CUtils::LoadScene(1, true);
}

}  // namespace snip
