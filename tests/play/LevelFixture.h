// A fixture for level play tests: an Application with every engine and game type
// registered and the game's content loaded, the saved data in memory, and the
// process-wide flags of level play put back. Play() selects a level the way the
// home screen and a level button do and loads the "Level" scene.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/InputScript.h"
#include "engine/app/RunEvents.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics2D.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/DialogTypes.h"
#include "game/GameSetup.h"
#include "objects/SharedTypes.h"
#include "rope/CandyTypes.h"
#include "rope/RopeTypes.h"
#include "game/LevelRun.h"
#include "online/GameServices.h"
#include "play/HomeController.h"
#include "play/MainController.h"
#include "play/PlayTypes.h"
#include "play/StoreManager.h"
#include "support/TestApp.h"

namespace snip::test {

/// A content folder for one test: the game's data linked in, except the level
/// files, which are copies that the test may rewrite. Removed at the end.
class TempContent {
public:
    explicit TempContent(const std::string& name) {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "levels");
        fs::path data = fs::path(SNIP_SOURCE_DIR) / "data";
        for (auto& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "levels") fs::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
        for (auto& entry : fs::directory_iterator(data / "levels"))
            fs::copy_file(entry.path(), dir_ / "levels" / entry.path().filename());
    }
    ~TempContent() { std::filesystem::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }
    std::string LevelPath(const std::string& name) const { return (dir_ / "levels" / (name + ".json")).string(); }
    void WriteLevel(const std::string& name, const std::string& text) const { std::ofstream(LevelPath(name)) << text; }

private:
    std::filesystem::path dir_;
};

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        ASSERT_TRUE(LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data"));
        HomeController::easySelect = HomeController::timeSelect = false;
        StoreManager::rubbies = 0;
        MainController::winStatus = MainController::characterDie = false;
        AdsController::showInter = false;
        GameServices::Activate(nullptr);
        Time::timeScale = 1;
        Physics2D::SetGravity({0, -9.81f});
        events_ = RunEvents::stream().Add([this](const std::string& name, const nlohmann::json& fields) {
            nlohmann::json e = fields;
            e["event"] = name;
            e["t"] = Time::time;
            events.push_back(e);
        });
    }
    void TearDown() override {
        RunEvents::stream().Remove(events_);
        Time::timeScale = 1;
        GameServices::Activate(nullptr);
    }

    /// Selects `level` in the mode and loads the level scene; runs its first frame.
    void Play(int level, LevelRun::Mode mode = LevelRun::Mode::Normal) {
        LevelRun::SelectLevel(level, mode);
        ASSERT_TRUE(t.app.LoadSceneNow("Level"));
        levelStartFrame = Time::frameCount;
        t.Frames(1);
        ASSERT_TRUE(MainController::instance);
    }
    MainController& controller() { return *MainController::instance; }

    /// Runs frames while playing an input script, its times counted from the level's
    /// load as in a headless run.
    void PlayScript(const std::string& text, int frames) {
        InputScript script = InputScript::Parse(text);
        for (int i = 0; i < frames; ++i) {
            script.Apply(t.app.nextInput(), Time::frameCount + 1 - levelStartFrame);
            t.app.RunFrame(1.0f / 60.0f);
        }
    }

    /// Seconds of game time of the first event `name` (-1 when none).
    double TimeOf(const std::string& name, size_t index = 0) const {
        auto found = Named(name);
        return index < found.size() ? found[index]["t"].get<double>() : -1.0;
    }
    std::string Solution(int level) const {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.txt", level);
        std::ifstream in(std::string(SNIP_SOURCE_DIR) + "/data/solutions/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<nlohmann::json> Named(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e["event"] == name) out.push_back(e);
        return out;
    }

    TestApp t;
    std::vector<nlohmann::json> events;
    int levelStartFrame = 0;

private:
    Event<const std::string&, const nlohmann::json&>::Id events_ = 0;
};

}  // namespace snip::test
