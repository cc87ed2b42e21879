/*
 * Chooses between two quit dialogs at each call, so a promotion that appears later is picked up
 * the next time.
 */
#include "framework/QuitGame.h"

#include "framework/DialogController.h"
#include "promo/PromoteController.h"

namespace snip {

void QuitGame::Awake() { instance = this; }

void QuitGame::OnDestroy() {
    // Leaves a newer object's registration alone.
    if (instance == this) instance = nullptr;
}

void QuitGame::ShowConfirmDialog() {
    DialogType kind =
        PromoteController::GetPromote(PromoteType::QuitGame) ? DialogType::PromoteQuit : DialogType::QuitGame;
    DialogController::instance->ShowDialog(kind, DialogShow::REPLACE_CURRENT);
}

}  // namespace snip
