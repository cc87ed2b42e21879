/*
 * Builds the one application the fuzz targets share, on the first call to App, with preferences
 * held in memory and all types registered before the content is loaded.
 */
#include "FuzzSupport.h"

#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameSetup.h"

namespace snip::fuzz {

Application& App() {
    static Application* app = [] {
        Log::SetStderr(false);
        PlayerPrefs::OpenInMemory();
        RegisterEngineTypes();
        RegisterGameTypes();
        ApplyGameSettings();
        auto* a = new Application();  // lives for the process, like the game's
        InstallEngineSystems(*a);
        LoadContent(*a, SNIP_SOURCE_DIR "/data");
        return a;
    }();
    return *app;
}

}  // namespace snip::fuzz
