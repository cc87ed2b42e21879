// Cost of starting a level: loading the level scene and building the level that
// the controller activates, then its first frame. Levels 1 to 5 as shipped, and a
// synthetic heavy level (six ropes of 25 links, suspension circles and placed
// templates). Each iteration is one load of the "Level" scene (the persistent
// objects made by the first load stay, as in play).
#include <benchmark/benchmark.h>

#include "BenchGame.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameSetup.h"
#include "game/LevelRun.h"
#include "play/LevelFile.h"

namespace snip {
namespace {

constexpr int kHeavyLevel = 6;

// Six slack ropes of 25 links each from across the top, two suspension circles, three
// stars, three rubies and eight templates placed by the level (some on the candy).
const char* kHeavy = R"({
 "level": 6, "name": "Heavy", "creature": [0, -3.4], "candy": [0, 0.5],
 "ropes": [{"anchor": [-2.4, 4.4], "ropeLength": 7.9}, {"anchor": [-1.4, 4.6], "ropeLength": 7.9},
           {"anchor": [-0.5, 4.7], "ropeLength": 7.9}, {"anchor": [0.5, 4.7], "ropeLength": 7.9},
           {"anchor": [1.4, 4.6], "ropeLength": 7.9}, {"anchor": [2.4, 4.4], "ropeLength": 7.9}],
 "suspensions": [{"position": [-1.8, -1], "radius": 0.5}, {"position": [1.8, -1], "radius": 0.5}],
 "stars": [[0, -0.5], [0, -1.5], [0, -2.5]],
 "rubies": [[-1, 1], [1, 1], [0, 2]],
 "objects": [
  {"template": "Star", "parent": "Candy", "position": [0.6, 0], "overrides": {"": {"Star": {"moveUpDown": false}}}},
  {"template": "Star", "parent": "Candy", "position": [-0.6, 0]},
  {"template": "Ruby", "position": [-2, 3]}, {"template": "Ruby", "position": [2, 3]},
  {"template": "SuspensionCircle", "position": [0, -2], "rotation": 30},
  {"template": "RopeAnchor", "position": [-2, -2]}, {"template": "RopeAnchor", "position": [2, -2]},
  {"template": "Star", "position": [1, -3], "scale": 1.5}
 ]
})";

std::string HeavyFolder() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bench_levels_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        for (int n = 1; n <= 5; ++n) {
            std::string name = LevelFile::NameOf(n) + ".json";
            std::filesystem::copy_file(std::string(SNIP_SOURCE_DIR) + "/data/levels/" + name, d / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::ofstream(d / (LevelFile::NameOf(kHeavyLevel) + ".json")) << kHeavy;
        return d.string();
    }();
    return dir;
}

void BM_LevelLoad(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Log::SetStderr(false);
    PlayerPrefs::OpenInMemory();
    Application app;
    if (!StartGame(app, state)) return;
    LevelFile::SetFolder(level == kHeavyLevel ? HeavyFolder() : "");
    LevelRun::SelectLevel(level, LevelRun::Mode::Normal);
    int errors = Log::ErrorCount();
    if (!app.LoadSceneNow("Level") || Log::ErrorCount() != errors) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state) {
        app.LoadSceneNow("Level");
        app.RunFrame(1.0f / 60.0f);
    }
    if (Log::ErrorCount() != errors) state.SkipWithError("errors while loading");
    state.counters["objects"] = static_cast<double>(app.scene().objectCount());
    state.SetLabel(level == kHeavyLevel ? "heavy: 6 ropes x 25 links + 8 templates" : "level " + std::to_string(level));
    LevelFile::SetFolder("");
}
BENCHMARK(BM_LevelLoad)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace snip

BENCHMARK_MAIN();
