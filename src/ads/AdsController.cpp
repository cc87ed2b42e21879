#include "ads/AdsController.h"

#include "ads/HouseInterstitial.h"
#include "engine/core/Log.h"

namespace snip {

void AdsController::Update() {
    if (!showInter) return;
    showInter = false;
    ++interstitialsShown;
    // No advertising network is connected: the game's own panel stands in for the advert.
    if (HouseInterstitial::instance) HouseInterstitial::instance->Request();
    else Log::Info("Interstitial requested; there is no house interstitial in this scene setup");
}

}  // namespace snip
