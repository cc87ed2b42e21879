// `ButtonSoundToggle`: the on/off button of the sound effects. It shows the stored
// sound setting from its first frame; a press flips it, stores it and clicks (the
// click is heard only when sound was just switched on).
#pragma once
#include "framework/TButton.h"

namespace snip {

class ButtonSoundToggle : public TButton {
    SNIP_COMPONENT(ButtonSoundToggle)
public:
    /// Shows the stored setting.
    void Start() override;
    /// Flips, stores the setting through Sound, plays the button click.
    void Toggle() override;
};

}  // namespace snip
