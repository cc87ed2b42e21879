// `CompleteDialog`: the dialog shown when a level is won. It brings in the stars
// the player earned one after the other, each with its sound, and offers replay
// and next. The level controller makes it, sets `numStar` and the title, and shows it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "framework/Dialog.h"

namespace snip {

class Registry;

class CompleteDialog : public Dialog {
    SNIP_COMPONENT(CompleteDialog)
public:
    /// The dialog's star icons, first to third, each with an animator with a "show" trigger.
    std::vector<Ref<GameObject>> stars;
    /// How many stars to show, 0 to 3; set before the dialog is shown.
    std::int32_t numStar = 0;

    /// Seconds after the dialog's first frame at which the first star shows; each
    /// next star waits 0.3 s more than the gap before it (1.0, 1.3, 1.9).
    static constexpr float kFirstStarDelay = 1.0f;
    static constexpr float kStarDelayStep = 0.3f;

    /// The base first-frame step, then one star routine per earned star.
    void Start() override;
    /// Waits `delay` seconds of game time, then shows star `starIndex` with its sound.
    Routine ShowStar(int starIndex, float delay);
    /// Replay button: close, then reload the level with the fader.
    void OnReplay();
    /// Next button: close, then load build index 1 with the fader.
    void OnNext();
};

void RegisterCompleteDialogType(Registry& r);

}  // namespace snip
