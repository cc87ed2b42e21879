#include "framework/BaseController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/CPlayerPrefs.h"
#include "framework/CUtils.h"
#include "framework/DonotDestroyOnLoad.h"

namespace snip {

void BaseController::Awake() {
    if (!DonotDestroyOnLoad::instance && donotDestroyOnLoad)
        gameObject()->scene()->Instantiate(*donotDestroyOnLoad);
    // The tweens are two-dimensional already: nothing to switch.
    CPlayerPrefs::useRijndael(true);
    numofEnterScene_ = CUtils::IncreaseNumofEnterScene(sceneName);
}

void BaseController::Start() {
    CPlayerPrefs::Save();
    Log::Info("Play Music");
    Music::instance->Play(music);
}

void BaseController::OnApplicationPause(bool /*paused*/) {
    Log::Info("On Application Pause");
    CPlayerPrefs::Save();
}

}  // namespace snip
