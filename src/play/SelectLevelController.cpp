/*
 * Fills the level selection screen once, when it starts, from the two static mode flags of
 * HomeController. One local lambda serves both modes, which differ only in the name, newest level
 * and star total passed to it.
 */
#include "play/SelectLevelController.h"

#include <string>
#include <string_view>

#include "engine/app/RunEvents.h"
#include "play/HomeController.h"
#include "play/LevelController.h"
#include "play/StoreManager.h"

namespace snip {

void SelectLevelController::Start() {
    auto show = [this](const char* mode, int unlocked, int total) {
        BaseController::Start();
        bool time = std::string_view(mode) == "time";
        if (normalLook) normalLook->SetActive(!time);
        if (timeLook) timeLook->SetActive(time);
        // Level 20 is on page (20 - 1) / 20 = 0 and level 21 on page 1. This must precede the
        // event below, which reports the `indexH` that SetPage clamps and stores.
        scrollRect->SetPage(PageOf(unlocked), true);
        numStarText->SetText(std::to_string(total));
        numRubyText->SetText(std::to_string(StoreManager::rubbies));
        RunEvents::Emit("level_select", {{"mode", mode},
                                         {"page", scrollRect->indexH},
                                         {"unlocked_level", unlocked},
                                         {"total_stars", total},
                                         {"rubbies", StoreManager::rubbies}});
    };
    if (HomeController::easySelect) show("normal", LevelController::GetUnlockLevel(), LevelController::GetTotalStar());
    if (HomeController::timeSelect)
        show("time", LevelController::GetUnlockLevelTime(), LevelController::GetTotalStarTime());
}

}  // namespace snip
