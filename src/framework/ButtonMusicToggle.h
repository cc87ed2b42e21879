// `ButtonMusicToggle`: the on/off button of the background music. It shows the stored
// music setting from its first frame; a press flips it, stores it (stopping or
// resuming the music) and plays the button click.
#pragma once
#include "framework/TButton.h"

namespace snip {

class ButtonMusicToggle : public TButton {
    SNIP_COMPONENT(ButtonMusicToggle)
public:
    /// Shows the stored setting.
    void Start() override;
    /// Flips, stores the setting through Music and applies it, plays the button click.
    void Toggle() override;
};

}  // namespace snip
