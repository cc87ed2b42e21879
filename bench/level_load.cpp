// Cost of starting a level: loading the level scene and building the level that
// the controller activates, for each of the first levels. Each iteration is one
// load of the "Level" scene (the persistent objects made by the first load stay).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameSetup.h"
#include "game/LevelRun.h"

#ifndef SNIP_SOURCE_DIR
#define SNIP_SOURCE_DIR "."
#endif

namespace snip {
namespace {

void BM_LevelLoad(benchmark::State& state) {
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
    for (auto _ : state) {
        app.LoadSceneNow("Level");
        app.RunFrame(1.0f / 60.0f);
    }
    state.SetLabel("level " + std::to_string(state.range(0)));
}
BENCHMARK(BM_LevelLoad)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace snip

BENCHMARK_MAIN();
