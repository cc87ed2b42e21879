#include "play/SelectLevelController.h"

#include <string>
#include <string_view>

#include "engine/app/RunEvents.h"
#include "engine/data/Registry.h"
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

void RegisterSelectLevelControllerType(Registry& r) {
    r.Add<SelectLevelController>()
        .Field("donotDestroyOnLoad", &BaseController::donotDestroyOnLoad)
        .Field("sceneName", &BaseController::sceneName)
        .Field("music", &BaseController::music)
        .Field("scrollRect", &SelectLevelController::scrollRect)
        .Field("numStarText", &SelectLevelController::numStarText)
        .Field("numRubyText", &SelectLevelController::numRubyText)
        .Field("normalLook", &SelectLevelController::normalLook)
        .Field("timeLook", &SelectLevelController::timeLook);
}

}  // namespace snip
