// The game as the headless runner sets it up, for the benchmarks that time its scenes:
// the engine's and the game's types registered, the shipped settings applied, the
// engine's systems installed on `app` and the content folder loaded.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "game/GameSetup.h"

#ifndef SNIP_SOURCE_DIR
#define SNIP_SOURCE_DIR "."
#endif

namespace snip {

/// False (and the benchmark skipped) when the content does not load.
inline bool StartGame(Application& app, benchmark::State& state) {
    RegisterEngineTypes();
    RegisterGameTypes();
    ApplyGameSettings();
    InstallEngineSystems(app);
    if (!LoadContent(app, std::string(SNIP_SOURCE_DIR) + "/data")) {
        state.SkipWithError("no content");
        return false;
    }
    return true;
}

}  // namespace snip
