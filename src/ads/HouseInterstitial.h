// `HouseInterstitial`: the game's own interstitial, shown where a network advert would
// go. No advertising network is connected: the request of the level controller (taken
// up by AdsController) becomes a full-screen panel of our own art that promotes the
// skin store or the time mode, in turn. It waits until no dialog is showing, can be closed after
// `closeDelay` seconds, and at most one shows per `minInterval` seconds (a request
// inside that time is dropped). Lives on the persistent object, so a request raised
// after a win shows on the next screen once the completion dialog has gone.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"

namespace snip {

class Button;

class HouseInterstitial : public Behaviour {
    SNIP_COMPONENT(HouseInterstitial)
public:
    static inline Ref<HouseInterstitial> instance;

    /// The panel's template (default: kDefaultTemplate, taken up when the object wakes);
    /// its children "Skins" and "Time" are the two variants and its button "Close" closes it.
    PrefabRef panelTemplate;
    static constexpr const char* kDefaultTemplate = "HouseInterstitial";
    /// Seconds (unscaled) before the panel can be closed.
    float closeDelay = 1.0f;
    /// Seconds (unscaled) that must pass between two panels.
    float minInterval = 180.0f;

    /// Panels shown in this process.
    int shown = 0;

    /// Asks for one panel (AdsController does, when the request flag is raised).
    void Request();
    bool pending() const { return pending_; }
    bool showing() const;
    /// Bound to the panel's close button (and the back key): closes it once allowed.
    void Close();
    /// Drops a waiting request and takes a panel down at once (no close delay).
    void Dismiss();

    void Awake() override;
    /// Reads the stored advertising unit identifiers and logs them once.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show();
    bool pending_ = false;
    double lastShown_ = -1e9;
    double shownAt_ = 0;
    Ref<GameObject> panel_;
    Ref<Button> closeButton_;
};

}  // namespace snip
