// The music player: the 0.5 s stepwise fade before a new track, held by time scale 0;
// the same track and None as no-ops; two quick changes; music switched off and on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Music.h"
#include "support/TestApp.h"

namespace snip {
namespace {

using Type = Music::Type;

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::Configure(PrefsSettings{});
        AudioClips::Clear();
        for (const char* n : {"main1", "main2", "home"}) AudioClips::Define({n, std::string(n) + ".ogg", 30});
        auto b = std::make_unique<HeadlessAudioBackend>();
        backend = b.get();
        Audio::SetBackend(std::move(b));
        GameObject* go = t.scene().CreateObject("Music");
        source = go->AddComponent<AudioSource>();
        source->loop = true;  // as the scene data sets it
        music = go->AddComponent<Music>();
        music->musicClips = {nullptr, AudioClips::Get("main1"), AudioClips::Get("main2"), AudioClips::Get("home")};
    }
    void TearDown() override {
        Time::timeScale = 1;
        Audio::SetBackend(nullptr);
        AudioClips::Clear();
        PlayerPrefs::OpenInMemory();
    }
    /// The track the music output sounds now, "" when silent.
    std::string Sounding() const { return source->isPlaying() ? source->clip->name : ""; }
    /// Every track start so far.
    std::vector<std::string> Starts() const {
        std::vector<std::string> s;
        for (const PlayRecord& r : backend->records()) s.push_back(r.clip);
        return s;
    }
    /// Plays `type` and waits for its change to finish (0.5 s plus a margin).
    void PlayAndSettle(Type type) {
        music->Play(type);
        t.Seconds(0.6f);
    }

    test::TestApp t;
    HeadlessAudioBackend* backend = nullptr;
    AudioSource* source = nullptr;
    Music* music = nullptr;
};

TEST_F(MusicTest, NewTrackStartsAfterFiveFadeStepsOfGameTime) {
    EXPECT_EQ(Music::instance.get(), music);
    EXPECT_EQ(music->currentType(), Type::None);
    music->Play(Type::Main1);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f) << "the first step lowers the volume at once";
    t.Seconds(0.45f);
    EXPECT_EQ(Sounding(), "");
    EXPECT_LT(source->volume(), 0.3f);
    t.Seconds(0.15f);
    EXPECT_EQ(Sounding(), "main1");
    EXPECT_EQ(music->currentType(), Type::Main1);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    ASSERT_EQ(Starts(), std::vector<std::string>{"main1"});
    EXPECT_FLOAT_EQ(backend->records()[0].volume, 1.0f) << "the new track starts at full volume";

    // Paused: the fade waits in game time, the old track keeps sounding at the lowered volume.
    music->Play(Type::Main2);
    Time::timeScale = 0;
    t.Seconds(2);
    EXPECT_EQ(Sounding(), "main1");
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
    Time::timeScale = 1;
    t.Seconds(0.45f);
    EXPECT_EQ(Sounding(), "main1");
    t.Seconds(0.15f);
    EXPECT_EQ(Sounding(), "main2");
    EXPECT_EQ(music->currentType(), Type::Main2);
}

TEST_F(MusicTest, SameTrackAndNoneChangeNothingButAStoppedTrackRestarts) {
    PlayAndSettle(Type::Main1);
    music->Play(Type::Main1);
    music->Play(Type::None);
    music->Play();  // the current track
    EXPECT_FLOAT_EQ(source->volume(), 1.0f) << "no fade started";
    t.Seconds(1);
    EXPECT_EQ(Sounding(), "main1");
    EXPECT_EQ(Starts(), std::vector<std::string>{"main1"});

    music->Stop();
    EXPECT_EQ(Sounding(), "");
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    music->Play(Type::Main1);
    t.Seconds(0.45f);
    EXPECT_EQ(Sounding(), "") << "the fade runs in silence too";
    t.Seconds(0.15f);
    EXPECT_EQ(Sounding(), "main1");
    EXPECT_EQ(Starts(), (std::vector<std::string>{"main1", "main1"}));
}

TEST_F(MusicTest, OfTwoQuickChangesTheOneThatEndsLastDecides) {
    // Both fades lower the one volume, so the second change reaches the bottom first and
    // starts its track; the first one then fades that track out again and starts its own.
    music->Play(Type::Main1);
    t.Frames(1);
    music->Play(Type::Main2);
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    t.Seconds(0.3f);
    EXPECT_EQ(Sounding(), "main2");
    t.Seconds(1);
    EXPECT_EQ(Sounding(), "main1");
    EXPECT_EQ(music->currentType(), Type::Main1);
    EXPECT_EQ(Starts(), (std::vector<std::string>{"main2", "main1"}));
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
}

TEST_F(MusicTest, MusicOffKeepsTheLastTrackStartedAndResumesIt) {
    PlayAndSettle(Type::Main1);
    Music::SetMusicEnabled(false, false);
    EXPECT_EQ(Sounding(), "main1") << "without updateMusic the setting is only stored";
    Music::SetMusicEnabled(false, true);
    EXPECT_FALSE(Music::IsEnabled());
    EXPECT_FALSE(CPlayerPrefs::GetBool("music_enabled", true));
    EXPECT_EQ(Sounding(), "") << "switching off stops at once";

    PlayAndSettle(Type::Main2);  // a level starts while music is off
    EXPECT_EQ(Sounding(), "");
    EXPECT_EQ(music->currentType(), Type::Main1);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);

    Music::SetMusicEnabled(true, true);
    t.Seconds(0.6f);
    EXPECT_EQ(Sounding(), "main1");
    EXPECT_EQ(Starts(), (std::vector<std::string>{"main1", "main1"}));
}

TEST_F(MusicTest, DefaultsWriteNothingAndBadSlotsChangeNothing) {
    EXPECT_TRUE(Music::IsEnabled());
    EXPECT_FALSE(Music::IsMuted());
    EXPECT_EQ(PlayerPrefs::store().size(), 0u);

    EXPECT_THROW(music->Play(static_cast<Type>(4)), std::out_of_range);
    music->musicClips.resize(2);
    EXPECT_THROW(music->Play(Type::Home), std::out_of_range);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    t.Seconds(0.6f);
    EXPECT_TRUE(backend->records().empty());

    // A player without an output ignores the setting.
    Music* bare = t.scene().CreateObject("Bare")->AddComponent<Music>();
    EXPECT_NO_THROW(bare->UpdateSetting());
}

}  // namespace
}  // namespace snip
