/*
 * Enters the level scene's types in the Registry: the controller, stars, level slots, creature
 * skins, completion dialog and adverts. RegisterPlayTypes calls the function of each type. Several
 * of these functions are declared beside their class, as in LevelSlot.h, and defined here, so that
 * LevelSlot.cpp can do without the Registry's header.
 */
#include "play/PlayTypes.h"

#include "ads/AdsController.h"
#include "ads/HouseInterstitial.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/DialogFields.h"
#include "objects/Character.h"
#include "play/CompleteDialog.h"
#include "play/LevelManagement.h"
#include "play/LevelSlot.h"
#include "play/MainController.h"
#include "play/Star.h"
#include "play/Stars.h"

namespace snip {

void RegisterAdsTypes(Registry& r) {
    // Registered by type alone, with no field or method to look up by name.
    r.Add<AdsController>();
    r.Add<HouseInterstitial>()
        .Field("panelTemplate", &HouseInterstitial::panelTemplate)
        .Field("closeDelay", &HouseInterstitial::closeDelay)
        .Field("minInterval", &HouseInterstitial::minInterval)
        .Method("Close", &HouseInterstitial::Close);
}

void RegisterCompleteDialogType(Registry& r) {
    auto b = r.Add<CompleteDialog>();
    // The fields common to dialogs go in first, and the chain continues from what AddDialogFields
    // returns.
    AddDialogFields(b)
        .Field("stars", &CompleteDialog::stars)
        .Field("numStar", &CompleteDialog::numStar)
        .Method("OnReplay", &CompleteDialog::OnReplay)
        .Method("OnNext", &CompleteDialog::OnNext);
}

void RegisterStarsType(Registry& r) {
    r.Add<Stars>().Field("starObjects", &Stars::starObjects);
}

// char01 to char05 are left out because Start finds them by tag.
void RegisterLevelManagementType(Registry& r) { r.Add<LevelManagement>(); }

// Only level is input; the slot's other members are results of Build.
void RegisterLevelSlotType(Registry& r) { r.Add<LevelSlot>().Field("level", &LevelSlot::level); }

void RegisterStarType(Registry& r) { r.Add<Star>().Field("moveUpDown", &Star::moveUpDown); }

void RegisterMainControllerType(Registry& r) {
    // Run-time state such as status, gameTime and the rope lists has no entry, since the
    // controller sets it itself during the visit.
    r.Add<MainController>()
        .Field("donotDestroyOnLoad", &BaseController::donotDestroyOnLoad)
        .Field("sceneName", &BaseController::sceneName)
        .Field("music", &BaseController::music)
        .Field("mainCamera", &MainController::mainCamera)
        .Field("background", &MainController::background)
        .Field("pageBackgrounds", &MainController::pageBackgrounds)
        .Field("levelsRoot", &MainController::levelsRoot)
        .Field("FailedPanel", &MainController::FailedPanel)
        .Field("yesButton", &MainController::yesButton)
        .Field("LevelsPanel", &MainController::LevelsPanel)
        .Field("BonusPanel", &MainController::BonusPanel)
        .Field("TimeText", &MainController::TimeText)
        .Field("RubyText", &MainController::RubyText)
        .Method("OnButtonClick", &MainController::OnButtonClick)
        .Method("PauseGame", &MainController::PauseGame)
        .Method("ReplayGame", &MainController::ReplayGame)
        .Method("YesButton", &MainController::YesButton)
        .Method("NoButton", &MainController::NoButton);
}

void RegisterPlayTypes(Registry& r) {
    RegisterMainControllerType(r);
    RegisterStarType(r);
    RegisterStarsType(r);
    RegisterCompleteDialogType(r);
    RegisterLevelManagementType(r);
    RegisterLevelSlotType(r);
    // Comes from outside this file, unlike the other functions called here.
    RegisterCharacterType(r);
    RegisterAdsTypes(r);
}

}  // namespace snip
