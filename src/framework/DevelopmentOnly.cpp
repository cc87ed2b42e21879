#include "framework/DevelopmentOnly.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "framework/CPlayerPrefs.h"

namespace snip {

void DevelopmentOnly::Start() {
    if (setRuby) CPlayerPrefs::SetInt(kCoinsKey, ruby);
    if (setUnlockLevel) {
        if (!selectedModes) {
            Log::Warning("DevelopmentOnly: no mode flags are installed, so setUnlockLevel stores nothing");
        } else {
            SelectedModes modes = selectedModes();
            if (modes.normal) CPlayerPrefs::SetInt(kUnlockedLevelKey, unlockLevel);
            if (modes.time) CPlayerPrefs::SetInt(kUnlockedLevelTimeKey, unlockLevel);
        }
    }
    if (clearAllPrefs) {
        CPlayerPrefs::DeleteAll();
        CPlayerPrefs::Save();
    }
}

void RegisterDevelopmentOnlyType(Registry& r) {
    r.Add<DevelopmentOnly>()
        .Field("setRuby", &DevelopmentOnly::setRuby)
        .Field("ruby", &DevelopmentOnly::ruby)
        .Field("setUnlockLevel", &DevelopmentOnly::setUnlockLevel)
        .Field("unlockLevel", &DevelopmentOnly::unlockLevel)
        .Field("clearAllPrefs", &DevelopmentOnly::clearAllPrefs);
}

}  // namespace snip
