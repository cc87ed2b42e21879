// The sound-effect player: one-shots by kind on its output, the stored switch applied on
// the first frame and on change (muted output, nothing heard), and bad slots.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Sound.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// The fixture prepares preferences, clips and a recording backend, but leaves the player to
// MakeSound, so a test can store a switch before the player exists.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::Configure(PrefsSettings{});
        AudioClips::Clear();
        for (const char* n : {"click", "cut", "win", "jingle"}) AudioClips::Define({n, std::string(n) + ".ogg", 0.5f});
        auto b = std::make_unique<HeadlessAudioBackend>();
        // SetBackend takes over ownership, so this plain pointer is kept for reading the records.
        // It is valid until TearDown replaces the backend.
        backend = b.get();
        Audio::SetBackend(std::move(b));
    }
    // Backend, clips and preferences are global and would otherwise carry over into the next test.
    void TearDown() override {
        Audio::SetBackend(nullptr);
        AudioClips::Clear();
        PlayerPrefs::OpenInMemory();
    }
    /// A sound player as the scene data makes it; `Pump` (slot 1) is left empty.
    Sound* MakeSound() {
        GameObject* go = t.scene().CreateObject("Sound");
        // source follows the newest player: a second MakeSound in the same test points it at the
        // new output.
        source = go->AddComponent<AudioSource>();
        Sound* s = go->AddComponent<Sound>();
        s->buttonClips = {AudioClips::Get("click")};
        // Slots are indexed by the Others value: Cut is 0, Pump 1 and Win 2. Kinds after Win have
        // no slot here, which the test of bad slots relies on.
        s->otherClips = {AudioClips::Get("cut"), nullptr, AudioClips::Get("win")};
        return s;
    }
    // The clips the backend was asked to play, in order. Sounds held back by the switch leave no
    // record.
    std::vector<std::string> Heard() const {
        std::vector<std::string> h;
        for (const PlayRecord& r : backend->records()) h.push_back(r.clip);
        return h;
    }

    test::TestApp t;
    HeadlessAudioBackend* backend = nullptr;
    AudioSource* source = nullptr;
};

// audioSource is not set by MakeSound, yet it already points at the object's own AudioSource
// before the first frame.
TEST_F(SoundTest, OneShotsPlayOnTheEffectOutputAtFullVolume) {
    Sound* sound = MakeSound();
    EXPECT_EQ(Sound::instance.get(), sound);
    EXPECT_EQ(sound->audioSource.get(), source) << "the output defaults to the object's own";
    t.Frames(1);
    EXPECT_TRUE(Sound::IsEnabled());
    EXPECT_EQ(PlayerPrefs::store().size(), 0u) << "reading the default writes nothing";

    source->SetVolume(0.5f);  // full volume of the output: one-shots are not scaled further
    sound->PlayButton(Sound::Button::Default);
    sound->Play(Sound::Others::Cut);
    sound->Play(Sound::Others::Win);
    // A clip can also be passed directly, without a slot in either array.
    sound->Play(AudioClips::Get("jingle"));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"click", "cut", "win", "jingle"}));
    for (const PlayRecord& r : backend->records()) {
        EXPECT_TRUE(r.oneShot);
        EXPECT_EQ(r.source, "Sound");
        EXPECT_FLOAT_EQ(r.volume, 0.5f);
    }
    EXPECT_FALSE(source->isPlaying()) << "one-shots overlap; the output's own voice is untouched";
}

// Each case opens an empty store, writes its switch and then makes the player. An absent value
// counts as on.
TEST_F(SoundTest, FirstFrameAppliesTheStoredSwitch) {
    struct Case {
        const char* stored;  // nullptr: absent
        bool muted;
    };
    for (Case c : {Case{nullptr, false}, Case{"on", false}, Case{"off", true}}) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        PlayerPrefs::OpenInMemory();
        if (c.stored) CPlayerPrefs::SetBool("sound_enabled", std::string(c.stored) == "on");
        Sound* sound = MakeSound();
        EXPECT_FALSE(source->mute()) << "applied on the first frame, not at creation";
        t.Frames(1);
        EXPECT_EQ(source->mute(), c.muted);
        EXPECT_EQ(Sound::IsMuted(), c.muted);
        // The three cases share one backend, so the records of the case before must go for the
        // size check to count this one alone.
        backend->ClearRecords();
        sound->Play(Sound::Others::Cut);
        EXPECT_EQ(backend->records().size(), c.muted ? 0u : 1u);
        // The frame after Destroy lets the old player go before the next case makes its own.
        Destroy(sound->gameObject());
        t.Frames(1);
    }
}

// Covers the three ways to play: by button, by kind and through another AudioSource. The last has
// its own output, which the player's mute does not reach, so Play itself must refuse it while
// sound is off.
TEST_F(SoundTest, SwitchingOffMutesAndSilencesUntilSwitchedOn) {
    Sound* sound = MakeSound();
    GameObject* jingleObject = t.scene().CreateObject("Jingle");
    AudioSource* jingle = jingleObject->AddComponent<AudioSource>();
    jingle->clip = AudioClips::Get("jingle");
    // Keeps the jingle from starting by itself, which would put a record into the backend before
    // the switch is tried.
    jingle->playOnAwake = false;
    t.Frames(1);

    Sound::SetSoundEnabled(false);
    // The default passed is the opposite of the expected value, so a setting that was not stored
    // would fail the check.
    EXPECT_FALSE(CPlayerPrefs::GetBool("sound_enabled", true));
    EXPECT_TRUE(source->mute());
    sound->PlayButton(Sound::Button::Default);
    sound->Play(Sound::Others::Win);
    sound->Play(*jingle);
    EXPECT_TRUE(backend->records().empty());
    EXPECT_FALSE(jingle->isPlaying()) << "another output is not started while sound is off";

    Sound::SetSoundEnabled(true);
    EXPECT_TRUE(CPlayerPrefs::GetBool("sound_enabled", false));
    EXPECT_FALSE(source->mute());
    sound->PlayButton(Sound::Button::Default);
    sound->Play(*jingle);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"click", "jingle"}));
    // Play with an AudioSource starts that source's own voice, not a one-shot, so isPlaying turns
    // true on it.
    EXPECT_FALSE(backend->records()[1].oneShot);
    EXPECT_TRUE(jingle->isPlaying());
}

// Two different outcomes: an index past the end of an array throws, while a slot that exists but
// holds null logs one warning and returns.
TEST_F(SoundTest, SlotsBeyondTheArraysRaiseAndEmptySlotsPlayNothing) {
    Sound* sound = MakeSound();
    t.Frames(1);
    EXPECT_THROW(sound->Play(Sound::Others::Sad), std::out_of_range);
    EXPECT_THROW(sound->Play(Sound::Others::CandyBreak), std::out_of_range);
    // Without any button clips even the Default slot lies outside the array.
    sound->buttonClips.clear();
    EXPECT_THROW(sound->PlayButton(Sound::Button::Default), std::out_of_range);
    LogCapture log;
    sound->Play(Sound::Others::Pump);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no clip"), 1) << log.Dump();
    EXPECT_TRUE(backend->records().empty());
}

// Loads the real table from the source tree in place of invented clips, so a clip renamed there
// but not here is noticed.
TEST_F(SoundTest, TheShippedClipTableHasTheClipsTheSceneDataNames) {
    LogCapture log;
    ASSERT_TRUE(AudioClips::LoadTable(std::string(SNIP_SOURCE_DIR) + "/data/sounds/sounds.json")) << log.Dump();
    for (const char* n :
         {"button", "cut", "pump", "win", "star1", "star2", "star3", "sad", "eating", "miei", "meow", "bubble_break",
          "candy_break", "gratz", "coin_collected", "music_main1", "music_main2", "music_home"})
        EXPECT_TRUE(AudioClips::Has(n)) << n;
}

}  // namespace
}  // namespace snip
