// The two-state image button and the sound and music toggles, built from scene data
// with their buttons' presses bound to Toggle: the image, the stored switches, the
// effect output's mute, the music and the click.
#include <gtest/gtest.h>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/ButtonMusicToggle.h"
#include "framework/ButtonSoundToggle.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Music.h"
#include "framework/Sound.h"
#include "framework/SoundTypes.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// The ids tie the parts together: each onClick entry refers to a toggle component and names its
// method, so a press travels through the data binding and not through a direct call. Slot 0 of
// musicClips is null because it stands for Type::None. Only the plain button is given isOn; the
// other two take their state from the stored switches.
constexpr const char* kScene = R"({"objects": [
  {"name": "Sound", "components": [
    {"type": "AudioSource", "id": "fx", "playOnAwake": false},
    {"type": "Sound", "audioSource": {"ref": "fx"}, "buttonClips": ["click"]}]},
  {"name": "Music", "components": [
    {"type": "AudioSource", "id": "bgm", "loop": true, "playOnAwake": false},
    {"type": "Music", "audioSource": {"ref": "bgm"}, "musicClips": [null, "main1", "main2", "home"]}]},
  {"name": "SoundToggle", "components": [
    {"type": "Image"},
    {"type": "ButtonSoundToggle", "id": "st", "on": "sound_on", "off": "sound_off"},
    {"type": "Button", "onClick": [{"target": {"ref": "st"}, "method": "Toggle"}]}]},
  {"name": "MusicToggle", "components": [
    {"type": "Image"},
    {"type": "ButtonMusicToggle", "id": "mt", "on": "music_on", "off": "music_off"},
    {"type": "Button", "onClick": [{"target": {"ref": "mt"}, "method": "Toggle"}]}]},
  {"name": "Plain", "components": [
    {"type": "Image"},
    {"type": "TButton", "id": "tb", "isOn": true, "on": "plain_on", "off": "plain_off"},
    {"type": "Button", "onClick": [{"target": {"ref": "tb"}, "method": "Toggle"}]}]}
]})";

// A test stores switches if it needs any, calls Build, presses buttons by object name, then
// compares the image, the stored value and the outputs.
class ToggleButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::Configure(PrefsSettings{});
        // The registry outlives a single test while SetUp runs before each one, so the static flag
        // keeps the registration to once per process.
        static bool registered = false;
        if (!registered) RegisterSoundTypes(Registry::Get());
        registered = true;
        // The sprites carry the names used in kScene and have to be defined before Build reads it.
        for (const char* n : {"sound_on", "sound_off", "music_on", "music_off", "plain_on", "plain_off"}) {
            Sprite s;
            s.name = n;
            Sprites::Define(s);
        }
        AudioClips::Clear();
        for (const char* n : {"click", "main1", "main2", "home"}) AudioClips::Define({n, std::string(n) + ".ogg", 30});
        auto b = std::make_unique<HeadlessAudioBackend>();
        backend = b.get();
        Audio::SetBackend(std::move(b));
    }
    void TearDown() override {
        Audio::SetBackend(nullptr);
        AudioClips::Clear();
        PlayerPrefs::OpenInMemory();
    }
    // BuildScene returns all roots before the first is activated, so a component that wakes up
    // finds the objects it refers to already built. Music::instance is used after activation for
    // the same reason. With music stored as off, the Play call here stays silent.
    void Build() {
        for (GameObject* root : SceneLoader::BuildScene(t.scene(), Json::parse(kScene), "scenes/Toggles.json"))
            t.scene().Activate(root);
        Music::instance->Play(Music::Type::Main1);
        t.Seconds(0.6f);  // first frames run; the level music sounds
    }
    // Clicks through the Button component, so the onClick binding is tested as well. The object
    // must exist in the scene and hold a Button.
    static void Press(const char* object) { GameObject::Find(object)->GetComponent<Button>()->Click(); }
    // The name of the sprite the image holds now, or an empty text while it has none.
    static std::string Shown(const char* object) {
        const SpriteRef& s = GameObject::Find(object)->GetComponent<Image>()->sprite;
        return s ? s->name : "";
    }
    // Counts the clicks that reached the backend since SetUp. A click held back by the sound
    // switch is not among them.
    int Clicks() const {
        int n = 0;
        for (const PlayRecord& r : backend->records()) n += r.clip == "click";
        return n;
    }
    static AudioSource& Output(const char* object) { return *GameObject::Find(object)->GetComponent<AudioSource>(); }

    test::TestApp t;
    HeadlessAudioBackend* backend = nullptr;
};

// isOn is true in the data, so the first press switches off and the second on again. The image is
// written by the press, not at the start, and a plain TButton makes no click.
TEST_F(ToggleButtonTest, PlainButtonFlipsItsImage) {
    Build();
    EXPECT_EQ(Shown("Plain"), "") << "the plain button leaves its image alone until pressed";
    Press("Plain");
    EXPECT_FALSE(GameObject::Find("Plain")->GetComponent<TButton>()->IsOn());
    EXPECT_EQ(Shown("Plain"), "plain_off");
    Press("Plain");
    EXPECT_EQ(Shown("Plain"), "plain_on");
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(ToggleButtonTest, TogglesShowTheStoredSwitchesFromTheirFirstFrame) {
    struct Case {
        bool sound, music;
    };
    // The two cases set the switches opposite to each other, so a toggle that read the other one's
    // setting would fail. They are stored before Build because the first frame applies them.
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << ", music " << c.music);
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::SetBool("sound_enabled", c.sound);
        CPlayerPrefs::SetBool("music_enabled", c.music);
        Build();
        EXPECT_EQ(Shown("SoundToggle"), c.sound ? "sound_on" : "sound_off");
        EXPECT_EQ(Shown("MusicToggle"), c.music ? "music_on" : "music_off");
        EXPECT_EQ(GameObject::Find("SoundToggle")->GetComponent<ButtonSoundToggle>()->IsOn(), c.sound);
        EXPECT_EQ(Output("Sound").mute(), !c.sound);
        EXPECT_EQ(Output("Music").isPlaying(), c.music);
        // Removes this case's objects, so that Find in the next round returns the new ones and not
        // those left from here.
        t.scene().Clear();
    }
}

// The click count tells the two directions apart: it stays 0 after switching off and becomes 1
// after switching on, when the output is audible again.
TEST_F(ToggleButtonTest, SoundToggleStoresMutesAndClicksOnlyWhenSwitchedOn) {
    Build();
    EXPECT_EQ(Shown("SoundToggle"), "sound_on") << "on when nothing is stored";
    Press("SoundToggle");
    EXPECT_EQ(Shown("SoundToggle"), "sound_off");
    // Each GetBool here is given the opposite of the expected value as its default, so a switch
    // that was not written cannot pass.
    EXPECT_FALSE(CPlayerPrefs::GetBool("sound_enabled", true));
    EXPECT_TRUE(Output("Sound").mute());
    EXPECT_EQ(Clicks(), 0) << "the click of switching off is not heard";

    Press("SoundToggle");
    EXPECT_EQ(Shown("SoundToggle"), "sound_on");
    EXPECT_TRUE(CPlayerPrefs::GetBool("sound_enabled", false));
    EXPECT_FALSE(Output("Sound").mute());
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(Output("Music").isPlaying()) << "the music does not follow the sound switch";
}

// The effect sound stays on throughout, so both presses click and the count goes 1, then 2.
// Stopping takes effect within the press and is checked without a wait.
TEST_F(ToggleButtonTest, MusicToggleStopsAndResumesTheMusicAndClicks) {
    Build();
    EXPECT_EQ(Shown("MusicToggle"), "music_on");
    Press("MusicToggle");
    EXPECT_EQ(Shown("MusicToggle"), "music_off");
    EXPECT_FALSE(CPlayerPrefs::GetBool("music_enabled", true));
    EXPECT_FALSE(Output("Music").isPlaying());
    EXPECT_EQ(Clicks(), 1);

    Press("MusicToggle");
    EXPECT_TRUE(CPlayerPrefs::GetBool("music_enabled", false));
    // Resuming goes through the 0.5 s fade like any track start, so the output is checked after
    // 0.6 s. The track is main1, the one that sounded before the stop.
    t.Seconds(0.6f);
    EXPECT_TRUE(Output("Music").isPlaying());
    EXPECT_EQ(Output("Music").clip->name, "main1");
    EXPECT_EQ(Clicks(), 2);
    EXPECT_FALSE(Output("Sound").mute());
}

}  // namespace
}  // namespace snip
