// Cost of one frame of the level scene, headless, on the heaviest of the first
// levels (level 4: three ropes, one of them slack, the candy, the creature and
// three stars, with the HUD, the cutter and the controller). The level is let
// settle for one second before timing; each iteration is one 1/60 s frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/DialogTypes.h"
#include "game/GameSetup.h"
#include "game/LevelRun.h"
#include "objects/SharedTypes.h"
#include "play/PlayTypes.h"
#include "rope/CandyTypes.h"
#include "rope/RopeTypes.h"

#ifndef SNIP_SOURCE_DIR
#define SNIP_SOURCE_DIR "."
#endif

namespace snip {
namespace {

void BM_LevelFrame(benchmark::State& state) {
    Log::SetStderr(false);
    PlayerPrefs::OpenInMemory();
    RegisterEngineTypes();
    RegisterGameTypes();
    ApplyGameSettings();
    Application app;
    InstallEngineSystems(app);
    if (!LoadContent(app, std::string(SNIP_SOURCE_DIR) + "/data")) {
        state.SkipWithError("no content");
        return;
    }
    LevelRun::SelectLevel(static_cast<int>(state.range(0)), LevelRun::Mode::Normal);
    if (!app.LoadSceneNow("Level")) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    for (int i = 0; i < 60; ++i) app.RunFrame(1.0f / 60.0f);
    for (auto _ : state) app.RunFrame(1.0f / 60.0f);
    state.SetLabel("level " + std::to_string(state.range(0)));
}
BENCHMARK(BM_LevelFrame)->Arg(4)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace snip

BENCHMARK_MAIN();
