// `AdsController`: the least advertising layer. Any code may raise the static
// `showInter` request (the level controller does after a win); the controller
// takes it up once per frame, clears it and logs that an interstitial advert would
// show. No advertising service is connected in this build.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class AdsController : public Behaviour {
    SNIP_COMPONENT(AdsController)
public:
    /// A request for one interstitial advert: process-wide on purpose, any scene may raise
    /// it and the advert layer clears it when it shows one.
    static inline bool showInter = false;
    /// How many interstitials this process would have shown (a process figure).
    static inline int interstitialsShown = 0;

    /// Consumes a raised request: clears it and shows (logs) one interstitial.
    void Update() override;
};

void RegisterAdsTypes(Registry& r);

}  // namespace snip
