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
    // On the scene's first frame: the checkpoint's fsyncs (2-10 ms) go to the store's thread.
    CPlayerPrefs::SaveSoon();
    Log::Info("Play Music");
    Music::instance->Play(music);
}

void BaseController::OnApplicationPause(bool /*paused*/) {
    Log::Info("On Application Pause");
    CPlayerPrefs::Save();
}

}  // namespace snip
