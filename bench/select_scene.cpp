// Cost of opening a level selection screen, headless: reading and building the
// scene (five pages of twenty level buttons, the pager, the counters) and its first
// frame, in which every button shows its level open or locked. Each iteration is
// one load of the screen of the mode in the argument (0 normal, 1 time), replacing
// the one before as a scene load does.
#include <benchmark/benchmark.h>

#include "BenchGame.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameSetup.h"
#include "game/LevelRun.h"
#include "play/LevelController.h"

namespace snip {
namespace {

void BM_SelectSceneLoad(benchmark::State& state) {
    Log::SetStderr(false);
    PlayerPrefs::OpenInMemory();
    Application app;
    if (!StartGame(app, state)) return;
    const bool time = state.range(0) == 1;
    LevelRun::SelectMode(time ? LevelRun::Mode::Time : LevelRun::Mode::Normal);
    // Some progress, so that open, starred and locked buttons are all drawn.
    LevelController::SetUnlockLevel(4);
    LevelController::SetUnlockLevelTime(4);
    const std::string scene = time ? "SelectLevel Time" : "SelectLevel";
    for (auto _ : state) {
        if (!app.LoadSceneNow(scene)) {
            state.SkipWithError("the selection screen did not load");
            return;
        }
        app.RunFrame(1.0f / 60.0f);
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_SelectSceneLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace snip

BENCHMARK_MAIN();
