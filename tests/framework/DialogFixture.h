// A small fixture for the dialog tests: the engine, the game's data folder, and a
// scene with the dialog controller template (controller, quit opener, overlay) and
// a sound player, stepped a frame (1/60 s) at a time.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdsNotifier.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/DialogController.h"
#include "framework/DialogOverlay.h"
#include "framework/DialogTypes.h"
#include "framework/SoundTypes.h"
#include "support/TestApp.h"

namespace snip::test {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        RegisterDialogTypes(Registry::Get());
        RegisterSoundTypes(Registry::Get());
        ASSERT_TRUE(LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data"));
        AdsNotifier::Install(ads);
        Json doc = Json::parse(R"({"objects": [
            {"template": "DialogController"},
            {"name": "Sound", "components": [{"type": "AudioSource", "playOnAwake": false},
                                             {"type": "Sound", "buttonClips": ["button"]}]},
            {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false},
                                             {"type": "Music", "musicClips": [null, "music_main1"]}]}
        ]})");
        for (GameObject* root : SceneLoader::BuildScene(t.scene(), doc, "<dialog test>")) t.scene().Activate(root);
        t.Frames(1);
        ASSERT_TRUE(DialogController::instance);
        dc().onDialogsOpened.Add([this] { ++opened; });
        dc().onDialogsClosed.Add([this] { ++closed; });
    }
    void TearDown() override {
        AdsNotifier::Install(nullptr);
        Time::timeScale = 1;
    }

    DialogController& dc() { return *DialogController::instance; }
    /// A new dialog of `type` shown with `mode`.
    Ref<Dialog> Show(DialogType type, DialogShow mode = DialogShow::REPLACE_CURRENT) {
        Dialog* d = dc().GetDialog(type);
        dc().ShowDialog(d, mode);
        return Ref<Dialog>(d);
    }
    /// Long enough for any show or hide animation to end (and a hidden dialog to go).
    void Settle() { t.Frames(30); }
    void PressBack() {
        t.app.nextInput().backKey = true;
        t.Frames(1);
    }
    Image& overlay() { return *t.scene().FindObjectOfType<DialogOverlay>()->overlay; }

    TestApp t;
    std::shared_ptr<RecordingAdsNotifier> ads = std::make_shared<RecordingAdsNotifier>();
    int opened = 0, closed = 0;
};

}  // namespace snip::test
