/*
 * Works out which level a selection button stands for, shows it open or locked, and loads that
 * level on a press. Start takes the index from the button's place in the hierarchy and the unlock
 * state from the picked mode. OnClick relies on that index and the same mode flags, so Start must
 * run first.
 */
#include "play/LevelButton.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/CUtils.h"
#include "framework/DialogController.h"
#include "framework/Sound.h"
#include "play/HomeController.h"
#include "play/LevelController.h"

namespace snip {

std::int32_t LevelButton::StarsNeeded(std::int32_t index) {
    // The index is zero-based: case 20 is the button labelled 21, which needs 10 stars.
    switch (index) {
        case 20: return 10;
        case 40: return 20;
        case 60: return 30;
        case 80: return 40;
        default: return 0;
    }
}

void LevelButton::Start() {
    Transform* t = transform();
    int page = t->parent() ? t->parent()->GetSiblingIndex() : 0;
    // Sibling order decides the level, so reordering pages or buttons renumbers them. The third
    // button of the second page gets 1 * kLevelsPerPage + 2.
    levelIndex_ = page * kLevelsPerPage + t->GetSiblingIndex();
    if (HomeController::easySelect) {
        // An unlock value of 1 opens index 0 only, the button labelled 1.
        if (levelIndex_ < LevelController::GetUnlockLevel())
            ShowOpen(LevelController::GetNumStar(levelIndex_ + 1, 0));
        else
            ShowLocked();
    }
    if (HomeController::timeSelect) {
        if (levelIndex_ < LevelController::GetUnlockLevelTime())
            ShowOpen(LevelController::GetNumStarTime(levelIndex_ + 1, 0));
        else
            ShowLocked();
    }
}

void LevelButton::ShowOpen(std::int32_t n) {
    if (!available) {  // unlocked, but the level is not in the game yet
        ShowLocked();
        return;
    }
    cButton->SetActiveSprite(true);
    cButton->SetText(std::to_string(levelIndex_ + 1));
    // With n = 2, stars 0 and 1 are switched on and star 2 off.
    for (size_t i = 0; i < stars.size(); ++i) stars[i]->SetActive(n > static_cast<std::int32_t>(i));
}

void LevelButton::ShowLocked() {
    cButton->SetActiveSprite(false);
    starRoot->SetActive(false);
    if (cButton->buttonText) cButton->buttonText->SetActive(false);
    if (comingSoon) comingSoon->SetActive(!available);
}

void LevelButton::OnClick() {
    if (!available) {
        Log::Warning("LevelButton: level " + std::to_string(levelIndex_ + 1) + " is not in the game yet");
        return;
    }
    std::int32_t total = 0;
    if (HomeController::easySelect) total = LevelController::GetTotalStar();
    if (HomeController::timeSelect) total = LevelController::GetTotalStarTime();
    std::int32_t needed = StarsNeeded(levelIndex_);
    if (needed > 0 && total < needed) {
        DialogController::instance->ShowOkDialog(
            "", "You need to collect at least " + std::to_string(needed) + " stars to continue", nullptr,
            DialogShow::REPLACE_CURRENT);
        return;
    }
    // Stored levels are one-based, so index 19 is saved as 20, before the level scene is
    // requested.
    if (HomeController::easySelect) LevelController::SetCurrentLevel(levelIndex_ + 1);
    if (HomeController::timeSelect) LevelController::SetCurrentLevelTime(levelIndex_ + 1);
    CUtils::LoadScene(2, true);
    Sound::instance->PlayButton(Sound::Button::Default);
}

}  // namespace snip
