/*
 * Writes test values into the preference store at start, each step behind its own flag. The
 * clearing runs last, so it also deletes coins and levels written just before.
 */
#include "framework/DevelopmentOnly.h"

#include "engine/core/Log.h"
#include "framework/CPlayerPrefs.h"

namespace snip {

void DevelopmentOnly::Start() {
    if (setRuby) CPlayerPrefs::SetInt(kCoinsKey, ruby);
    if (setUnlockLevel) {
        if (!selectedModes) {
            Log::Warning("DevelopmentOnly: no mode flags are installed, so setUnlockLevel stores nothing");
        } else {
            SelectedModes modes = selectedModes();
            // With both flags set, both keys receive the same level.
            if (modes.normal) CPlayerPrefs::SetInt(kUnlockedLevelKey, unlockLevel);
            if (modes.time) CPlayerPrefs::SetInt(kUnlockedLevelTimeKey, unlockLevel);
        }
    }
    if (clearAllPrefs) {
        CPlayerPrefs::DeleteAll();
        CPlayerPrefs::Save();
    }
}

}  // namespace snip
