#include "ads/AdsController.h"

#include "engine/app/RunEvents.h"
#include "engine/core/Log.h"

namespace snip {

void AdsController::Update() {
    if (!showInter) return;
    showInter = false;
    ++interstitialsShown;
    Log::Info("Interstitial advert would show now (no advertising service in this build)");
    RunEvents::Emit("interstitial");
}

}  // namespace snip
