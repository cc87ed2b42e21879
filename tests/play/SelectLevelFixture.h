// A fixture for the menu screens: the game's content loaded, the saved data in
// memory and empty, no mode picked, run events collected. Open() loads a menu
// scene by name and runs its first frame.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/app/RunEvents.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "play/HomeController.h"
#include "play/LevelButton.h"
#include "play/SnapScrollRect.h"
#include "play/StoreManager.h"
#include "support/TestApp.h"

namespace snip::test {

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::DeleteAll();
        ASSERT_TRUE(LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data"));
        HomeController::easySelect = HomeController::timeSelect = false;
        StoreManager::rubbies = 0;
        Time::timeScale = 1;
        events_ = RunEvents::stream().Add([this](const std::string& name, const nlohmann::json& fields) {
            nlohmann::json e = fields;
            e["event"] = name;
            events.push_back(e);
        });
        // Sounds become "sound" events, as in a headless run.
        auto audio = std::make_unique<HeadlessAudioBackend>();
        audio->onPlay = [this](const PlayRecord& r) {
            nlohmann::json e = ToJson(r);
            e["event"] = "sound";
            events.push_back(e);
        };
        Audio::SetBackend(std::move(audio));
    }
    void TearDown() override {
        RunEvents::stream().Remove(events_);
        Audio::SetBackend(std::make_unique<HeadlessAudioBackend>());
        HomeController::easySelect = HomeController::timeSelect = false;
    }

    void Open(const std::string& scene) {
        ASSERT_TRUE(t.app.LoadSceneNow(scene));
        t.Frames(1);
    }
    /// An active object by name.
    GameObject& Object(const std::string& name) {
        GameObject* g = t.scene().Find(name);
        if (!g) throw std::runtime_error("no object " + name);
        return *g;
    }
    LevelButton& LevelAt(int level) { return *Object("Level " + std::to_string(level)).GetComponent<LevelButton>(); }
    SnapScrollRect& Pager() { return *t.scene().FindObjectOfType<SnapScrollRect>(); }
    std::string TextOf(const std::string& name) { return Object(name).GetComponent<Text>()->text; }
    /// Whether some active label of the scene shows `part`.
    bool Shows(const std::string& part) {
        for (GameObject* root : t.scene().roots())
            for (Text* text : root->GetComponentsInChildren<Text>())
                if (text->gameObject()->activeInHierarchy() && text->text.find(part) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& e : events) n += e["event"] == event;
        return n;
    }

    /// Button clicks heard.
    int ButtonSounds() const {
        int n = 0;
        for (auto& e : events) n += e["event"] == "sound" && e["clip"] == "button";
        return n;
    }

    TestApp t;
    std::vector<nlohmann::json> events;

private:
    Event<const std::string&, const nlohmann::json&>::Id events_{};
};

}  // namespace snip::test
