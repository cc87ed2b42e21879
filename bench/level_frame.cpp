// Cost of one frame of the level scene, headless, on the heaviest of the first
// levels (level 4: three ropes, one of them slack, the candy, the creature and
// three stars, with the HUD, the cutter and the controller). The level is let
// settle for one second before timing; each iteration is one 1/60 s frame.
#include <benchmark/benchmark.h>

#include "BenchGame.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/DialogTypes.h"
#include "framework/Helper.h"
#include "game/GameSetup.h"
#include "game/LevelRun.h"
#include "objects/SharedTypes.h"
#include "play/HomeController.h"
#include "play/LevelController.h"
#include "play/PlayTypes.h"
#include "rope/CandyTypes.h"
#include "rope/RopeTypes.h"

namespace snip {
namespace {

void BM_LevelFrame(benchmark::State& state) {
    Log::SetStderr(false);
    PlayerPrefs::OpenInMemory();
    Application app;
    if (!StartGame(app, state)) return;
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

// The level selection's load and first frame with 100 stored records in each mode:
// with the progress keys' ciphers derived cold on that frame (arg 0), or derived
// ahead by the worker while an earlier scene showed (arg 1, as the game runs).
void BM_SelectLevelFirstFrame(benchmark::State& state) {
    Log::SetStderr(false);
    PlayerPrefs::OpenInMemory();
    CPlayerPrefs::Configure(PrefsSettings{});
    for (int level = 1; level <= 100; ++level) {
        CPlayerPrefs::SetInt(LevelController::NumStarKey(level), 1 + level % 3);
        CPlayerPrefs::SetInt(LevelController::NumStarKeyTime(level), 1 + level % 3);
    }
    LevelController::SetUnlockLevel(100);
    LevelController::SetUnlockLevelTime(100);
    LevelController::SetTotalStar(200);
    LevelController::SetTotalStarTime(200);
    Application app;
    if (!StartGame(app, state)) return;
    HomeController::easySelect = true;  // as the home screen's normal-mode button leaves it
    HomeController::timeSelect = false;
    bool ahead = state.range(0) != 0;
    double frameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Helper::ClearCiphers();
        if (ahead) {
            CPlayerPrefs::PrefetchKeys(LevelController::ProgressKeys());
            Helper::WaitForPrefetch();
            Helper::TakePrefetched();
        }
        state.ResumeTiming();
        if (!app.LoadSceneNow("SelectLevel")) {
            state.SkipWithError("the level selection did not load");
            return;
        }
        app.RunFrame(1.0f / 60.0f);
        frameMs += app.lastFrameTiming().totalMs;
    }
    state.counters["first_frame_ms"] = frameMs / static_cast<double>(state.iterations());
    state.SetLabel(ahead ? "keys derived ahead" : "keys derived on the frame");
}
BENCHMARK(BM_SelectLevelFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace snip

BENCHMARK_MAIN();
