/*
 * Times the star reveal of the won-level dialog and handles its two buttons. Start launches one
 * routine per earned star at once, and each sleeps for its own delay before it triggers its icon,
 * emits a run event and plays its sound. Both button handlers return early once the dialog is
 * closing.
 */
#include "play/CompleteDialog.h"

#include <stdexcept>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/RunEvents.h"
#include "framework/CUtils.h"
#include "framework/Sound.h"

namespace snip {

void CompleteDialog::Start() {
    Dialog::Start();
    float delay = kFirstStarDelay;
    for (int i = 0; i < numStar; ++i) {
        // The routines all count from the same moment, not from the previous star, so the delay
        // accumulates: 1.0 + 0, then + 0.3, then + 0.6.
        delay += static_cast<float>(i) * kStarDelayStep;
        StartRoutine(ShowStar(i, delay));
    }
}

Routine CompleteDialog::ShowStar(int starIndex, float delay) {
    co_await WaitSeconds{delay};
    if (starIndex < 0 || static_cast<size_t>(starIndex) >= stars.size())
        throw std::out_of_range("CompleteDialog: star " + std::to_string(starIndex + 1) + " has no icon (the dialog has " +
                                std::to_string(stars.size()) + ")");
    GameObject* icon = stars[static_cast<size_t>(starIndex)].operator->();
    if (auto* anim = icon->GetComponent<Animator>()) anim->SetTrigger("show");
    RunEvents::Emit("dialog_star", {{"index", starIndex}});
    Sound::instance->Play(starIndex == 0   ? Sound::Others::Star1
                          : starIndex == 1 ? Sound::Others::Star2
                                           : Sound::Others::Star3);
}

void CompleteDialog::OnReplay() {
    if (closing()) return;
    Close();
    CUtils::ReloadScene(true);
}

void CompleteDialog::OnNext() {
    if (closing()) return;
    Close();
    CUtils::LoadScene(1, true);
}

}  // namespace snip
