// `AdsController`: the advertising layer's door. Any code may raise the static
// `showInter` request (the level controller does after a win); the controller takes it
// up once per frame, clears it and hands it to the house interstitial (our own panel:
// no advertising network is connected in this build).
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
    /// Requests taken up in this process (a process figure).
    static inline int interstitialsShown = 0;

    /// Consumes a raised request: clears it and asks the house interstitial for a panel.
    void Update() override;
};

void RegisterAdsTypes(Registry& r);

}  // namespace snip
