/*
 * Enters the menu screens' component types in the Registry, with the fields and methods that are
 * to be known by name. Each type has its own function, which calls Add and then chains Field and
 * Method entries onto the result, pairing a string with a member pointer. RegisterMenuTypes runs
 * them all and is the entry point for callers. The strings are separate from the C++ identifiers,
 * so renaming a member does not rename its entry.
 */
#include "play/MenuTypes.h"

#include "engine/data/Registry.h"
#include "play/CButton.h"
#include "play/HomeController.h"
#include "play/LevelButton.h"
#include "play/SelectLevelController.h"
#include "play/SnapScrollNew.h"
#include "play/SnapScrollRect.h"

namespace snip {

void RegisterCButtonType(Registry& r) {
    r.Add<CButton>()
        .Field("images", &CButton::images)
        .Field("activeSprites", &CButton::activeSprites)
        .Field("inactiveSprites", &CButton::inactiveSprites)
        .Field("renderers", &CButton::renderers)
        .Field("activeTextColor", &CButton::activeTextColor)
        .Field("inActiveTextColor", &CButton::inActiveTextColor)
        .Field("button", &CButton::button)
        .Field("buttonText", &CButton::buttonText)
        .Field("isActive", &CButton::isActive);
}

void RegisterSnapScrollRectType(Registry& r) {
    // Paging is the only behaviour given a name here; the other entries are data.
    r.Add<SnapScrollRect>()
        .Field("screens", &SnapScrollRect::screens)
        .Field("speed", &SnapScrollRect::speed)
        .Field("snapInHorizontal", &SnapScrollRect::snapInHorizontal)
        .Field("snapInVertical", &SnapScrollRect::snapInVertical)
        .Field("indicators", &SnapScrollRect::indicators)
        .Field("tabName", &SnapScrollRect::tabName)
        .Field("tabNamePrefix", &SnapScrollRect::tabNamePrefix)
        .Method("NextPage", &SnapScrollRect::NextPage)
        .Method("PreviousPage", &SnapScrollRect::PreviousPage);
}

void RegisterHomeControllerType(Registry& r) {
    // The first three fields belong to BaseController and are listed again by each controller,
    // here, for SelectLevelController and for MainController. A further base field has to be added
    // to all three lists to be registered alike.
    r.Add<HomeController>()
        .Field("donotDestroyOnLoad", &BaseController::donotDestroyOnLoad)
        .Field("sceneName", &BaseController::sceneName)
        .Field("music", &BaseController::music)
        .Field("modePanel", &HomeController::modePanel)
        .Method("PlayButton", &HomeController::PlayButton)
        .Method("CloseOverlay", &HomeController::CloseOverlay)
        .Method("EasyButton", &HomeController::EasyButton)
        .Method("TimeButton", &HomeController::TimeButton)
        .Method("StoreButton", &HomeController::StoreButton);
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

void RegisterSnapScrollNewType(Registry& r) {
    // The class name begins in lower case, unlike the function's and the header's.
    r.Add<snapScrollNew>()
        .Field("scrollRect", &snapScrollNew::scrollRect)
        .Field("contentPanel", &snapScrollNew::contentPanel)
        .Method("SnapToItem", &snapScrollNew::SnapToItem);
}

void RegisterLevelButtonType(Registry& r) {
    r.Add<LevelButton>()
        .Field("starRoot", &LevelButton::starRoot)
        .Field("stars", &LevelButton::stars)
        .Field("cButton", &LevelButton::cButton)
        .Field("available", &LevelButton::available)
        .Field("comingSoon", &LevelButton::comingSoon)
        .Method("OnClick", &LevelButton::OnClick);
}

void RegisterMenuTypes(Registry& r) {
    // A new menu type needs its call here as well as its function, or it stays unregistered.
    RegisterHomeControllerType(r);
    RegisterSelectLevelControllerType(r);
    RegisterLevelButtonType(r);
    RegisterCButtonType(r);
    RegisterSnapScrollRectType(r);
    RegisterSnapScrollNewType(r);
}

}  // namespace snip
