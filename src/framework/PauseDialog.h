// `PauseDialog`: the dialog over a paused level, with the music and sound switches,
// "menu" (yes: leave the level) and "continue" (no). Its buttons store the switches
// and set the time scale back to 1; the pause button set it to 0. The back key
// answers "continue", so it never leaves the game paused without a dialog.
#pragma once
#include "engine/ui/Toggle.h"
#include "framework/YesNoDialog.h"

namespace snip {

class PauseDialog : public YesNoDialog {
    SNIP_COMPONENT(PauseDialog)
public:
    Ref<Toggle> music;
    Ref<Toggle> sound;

    /// The base step, then yes = MenuClick, no = ContinueClick, and the switches show the settings.
    void Start() override;
    /// The back key resumes play as "continue" does (the switches stored, time scale 1), then closes.
    void Update() override;
    /// Bound to the switches' change events: the click sound (the settings change only by SaveSetting).
    void OnToggleChanged();
    /// Stores the two switches as the music and sound settings.
    void SaveSetting();
    /// "Continue": time scale 1, then SaveSetting.
    void ContinueClick();
    /// "Menu": GotoMenu.
    void MenuClick();
    /// SaveSetting, time scale 1, then scene 1 with the screen fader.
    void GotoMenu();
};

}  // namespace snip
