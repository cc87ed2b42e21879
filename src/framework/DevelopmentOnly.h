// `DevelopmentOnly`: a development aid for test builds. On its first frame it can
// set the coin balance, force the unlocked level of the selected mode and delete
// every stored preference.
#pragma once
#include <functional>

#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class DevelopmentOnly : public Behaviour {
    SNIP_COMPONENT(DevelopmentOnly)
public:
    bool setRuby = false;
    int ruby = 0;
    bool setUnlockLevel = false;
    /// 1-based level.
    int unlockLevel = 0;
    bool clearAllPrefs = false;

    /// The framework's coin balance (preference store).
    static constexpr const char* kCoinsKey = "coins";
    /// Unlocked levels of the normal and the time mode (preference store).
    static constexpr const char* kUnlockedLevelKey = "unlocked_level";
    static constexpr const char* kUnlockedLevelTimeKey = "unlocked_level_time";

    /// Which modes the home screen has selected; the game installs the reader of its
    /// mode flags. Without one, setUnlockLevel stores nothing and warns.
    struct SelectedModes {
        bool normal = false;
        bool time = false;
    };
    /// Installed once by the game at start-up: wiring of the process, no state of a visit.
    static inline std::function<SelectedModes()> selectedModes;

    /// In order: the coins, the unlocked level, the clearing of all preferences.
    void Start() override;
};

void RegisterDevelopmentOnlyType(Registry& r);

}  // namespace snip
