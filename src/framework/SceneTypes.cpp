/*
 * Publishes the scene framework's behaviours to the component registry by pairing quoted names
 * with member pointers. Each type has its own small function that adds the type and chains its
 * fields and bindable methods; RegisterSceneTypes calls them one after another on the same
 * Registry. The quoted names are separate from the C++ identifiers, so renaming a member in its
 * class does not change the name the data has to use.
 */
#include "framework/SceneTypes.h"

#include "engine/data/Registry.h"
#include "framework/BaseController.h"
#include "framework/ButtonGotoScene.h"
#include "framework/ButtonPause.h"
#include "framework/ButtonShowDialog.h"
#include "framework/ButtonPlay.h"
#include "framework/ButtonRate.h"
#include "framework/ButtonReplay.h"
#include "framework/DevelopmentOnly.h"
#include "framework/DonotDestroyOnLoad.h"
#include "framework/FirstSceneController.h"
#include "framework/GotoScene.h"
#include "framework/Restart.h"
#include "framework/ScreenFader.h"

namespace snip {

// Added without fields or methods, so the data can place this behaviour but has nothing on it to
// set or bind by name.
void RegisterDonotDestroyOnLoadType(Registry& r) { r.Add<DonotDestroyOnLoad>(); }

void RegisterDevelopmentOnlyType(Registry& r) {
    r.Add<DevelopmentOnly>()
        .Field("setRuby", &DevelopmentOnly::setRuby)
        .Field("ruby", &DevelopmentOnly::ruby)
        .Field("setUnlockLevel", &DevelopmentOnly::setUnlockLevel)
        .Field("unlockLevel", &DevelopmentOnly::unlockLevel)
        .Field("clearAllPrefs", &DevelopmentOnly::clearAllPrefs);
}

void RegisterButtonRateType(Registry& r) { r.Add<ButtonRate>().Method("OnClick", &ButtonRate::OnClick); }

void RegisterFirstSceneControllerType(Registry& r) { r.Add<FirstSceneController>(); }

// Restart needs no bound method: it reacts through its OnMouseDown and Update overrides.
void RegisterRestartType(Registry& r) { r.Add<Restart>(); }

// LoadScene is published as a method, so a press can be bound to it, while the four fields carry
// its settings.
void RegisterGotoSceneType(Registry& r) {
    r.Add<GotoScene>()
        .Field("sceneIndex", &GotoScene::sceneIndex)
        .Field("useScreenFader", &GotoScene::useScreenFader)
        .Field("useKeyCode", &GotoScene::useKeyCode)
        .Field("keyCode", &GotoScene::keyCode)
        .Method("LoadScene", &GotoScene::LoadScene);
}

void RegisterButtonPlayType(Registry& r) {
    r.Add<ButtonPlay>()
        .Field("gotoIndex", &ButtonPlay::gotoIndex)
        .Field("useScreenFader", &ButtonPlay::useScreenFader)
        .Method("OnClick", &ButtonPlay::OnClick);
}

void RegisterButtonPauseType(Registry& r) { r.Add<ButtonPause>().Method("OnClick", &ButtonPause::OnClick); }

void RegisterBaseControllerType(Registry& r) {
    r.Add<BaseController>()
        .Field("donotDestroyOnLoad", &BaseController::donotDestroyOnLoad)
        .Field("sceneName", &BaseController::sceneName)
        .Field("music", &BaseController::music);
}

// Both references may stay unset in the data, because ScreenFader::Awake then looks for them on
// its own object. The fade length is a compile-time constant and so has no field here.
void RegisterScreenFaderType(Registry& r) {
    r.Add<ScreenFader>().Field("animator", &ScreenFader::animator).Field("image", &ScreenFader::image);
}

// Repeats the names that GotoScene registers, but with pointers taken through ButtonGotoScene. The
// two lists are independent, so a name changed in one has to be changed in the other if they are
// to stay alike.
void RegisterButtonGotoSceneType(Registry& r) {
    r.Add<ButtonGotoScene>()
        .Field("sceneIndex", &ButtonGotoScene::sceneIndex)
        .Field("useScreenFader", &ButtonGotoScene::useScreenFader)
        .Field("useKeyCode", &ButtonGotoScene::useKeyCode)
        .Field("keyCode", &ButtonGotoScene::keyCode)
        .Method("LoadScene", &ButtonGotoScene::LoadScene);
}

// OnClick and Replay are bound separately, so the data can attach a press to either one.
void RegisterButtonReplayType(Registry& r) {
    r.Add<ButtonReplay>()
        .Field("showConfirmDialog", &ButtonReplay::showConfirmDialog)
        .Field("useScreenFader", &ButtonReplay::useScreenFader)
        .Method("OnClick", &ButtonReplay::OnClick)
        .Method("Replay", &ButtonReplay::Replay);
}

// A new scene behaviour needs its own function and also a call here: RegisterGameTypes reaches
// these types through this list.
void RegisterSceneTypes(Registry& r) {
    RegisterBaseControllerType(r);
    RegisterDonotDestroyOnLoadType(r);
    RegisterScreenFaderType(r);
    RegisterFirstSceneControllerType(r);
    RegisterGotoSceneType(r);
    RegisterButtonGotoSceneType(r);
    RegisterButtonPauseType(r);
    RegisterButtonPlayType(r);
    RegisterButtonReplayType(r);
    RegisterButtonRateType(r);
    RegisterButtonShowDialogType(r);
    RegisterRestartType(r);
    RegisterDevelopmentOnlyType(r);
}

}  // namespace snip
