// A small fixture for the scene framework's tests: an Application over the real
// content folder (the persistent object's template, the fader's animation) with a
// two-scene list of its own: "Menu" (build index 0) and "Level" (1), each with a
// BaseController; a dialog controller with plain templates; the audio recorded.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/SceneList.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/CUtils.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/SceneLoader.h"
#include "framework/DialogController.h"
#include "framework/DialogTypes.h"
#include "framework/QuitGame.h"
#include "framework/SoundTypes.h"
#include "framework/SceneTypes.h"
#include "framework/Settings.h"
#include "support/TestApp.h"

namespace snip::test {

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() {
        RegisterSceneTypes(Registry::Get());
        RegisterSoundTypes(Registry::Get());
        RegisterDialogTypes(Registry::Get());
        PlayerPrefs::OpenInMemory();
        LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data");
        dir_ = std::filesystem::temp_directory_path() / ("snip_scenes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        WriteScene("Menu");
        WriteScene("Level");
        std::ofstream(dir_ / "index.json") << R"({"scenes": ["Menu", "Level"]})";
        t.app.SetSceneList(std::make_shared<SceneList>(SceneList::Load((dir_ / "index.json").string())));
        // Button clicks and music as the audio backend hears them.
        auto audio = std::make_unique<HeadlessAudioBackend>();
        audio->onPlay = [this](const PlayRecord& r) { played.push_back(r.clip); };
        Audio::SetBackend(std::move(audio));
        // Dialogs: one plain yes/no template in every slot, kept across loads like the
        // persistent object's controller.
        GameObject* dialogs = t.scene().CreateObject("Dialogs");
        t.scene().DontDestroyOnLoad(dialogs);
        auto* controller = dialogs->AddComponent<DialogController>();
        PrefabRef plain = TemplateLibrary::FromJson(
            "TestDialog", Json::parse(R"({"name": "Dialog", "components": [{"type": "YesNoDialog"}]})"));
        controller->baseDialogs.assign(6, plain);
        dialogs->AddComponent<QuitGame>();
        t.app.sceneLoaded.Add([this](const std::string& name, int) { loads.push_back(name); });
    }
    ~SceneFixture() override {
        Audio::SetBackend(std::make_unique<HeadlessAudioBackend>());
        Settings::Reset();
        std::filesystem::remove_all(dir_);
    }

    void WriteScene(const std::string& name) {
        Json controller = {{"type", "BaseController"},
                           {"sceneName", name},
                           {"music", "Main1"},
                           {"donotDestroyOnLoad", "DonotDestroyOnLoad"}};
        Json scene = {{"objects", {{{"name", "Controller of " + name}, {"components", {controller}}}}}};
        std::ofstream(dir_ / (name + ".json")) << scene.dump();
    }
    /// Frames until `seconds` of game time have passed (at time scale 1).
    void GameSeconds(float seconds) { t.Seconds(seconds); }

    TestApp t;
    std::filesystem::path dir_;
    /// Button clicks heard so far.
    int clicks() const { return static_cast<int>(std::count(played.begin(), played.end(), "button")); }
    bool Showing(DialogType type) const { return DialogController::instance->IsDialogShowing(type); }

    std::vector<std::string> played;  // clips, in order
    std::vector<std::string> loads;
};

}  // namespace snip::test
