// `HomeController`: the home screen. The player picks the mode of play here (the
// two static mode flags, exactly one of them set, read by the level scene, the stars
// counter and the level selection) or goes to the store. On a fresh installation it
// chooses the first creature and candy skin.
#pragma once
#include "engine/core/GameObject.h"
#include "framework/BaseController.h"

namespace snip {

class Registry;

class HomeController : public BaseController {
    SNIP_COMPONENT(HomeController)
public:
    /// Normal mode was picked. Both flags are process-wide on purpose: the mode picked on
    /// the home screen holds for the level selection and the levels after it.
    static inline bool easySelect = false;
    /// Time mode was picked (every level has a countdown).
    static inline bool timeSelect = false;

    /// The panel with the two mode buttons.
    Ref<GameObject> modePanel;

    /// Plain store keys of the first-run set-up.
    static constexpr const char* kFirstTimeKey = "FirstTime";
    static constexpr const char* kFirstCharKey = "selectedChar1";
    static constexpr const char* kFirstObjKey = "selectedObj1";

    /// Replaces the base start step: logs the time scale, plays the screen's music,
    /// does the first-run set-up, loads the ruby balance and hides the mode panel.
    void Start() override;
    /// A fresh installation's first-run keys: creature 1 and candy skin 1 chosen.
    static void ApplyFirstRun();

    // Buttons of the home scene. The loads are immediate, without the fader.
    void PlayButton();
    void CloseOverlay();
    void EasyButton();
    void TimeButton();
    void StoreButton();
};

void RegisterHomeControllerType(Registry& r);

}  // namespace snip
