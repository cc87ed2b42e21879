/*
 * Checks what a sound source sends to the audio backend and when it counts as playing. The
 * headless backend keeps a record of each audible play and a voice per source, which the tests
 * read back. Whether a clip still plays follows from its length and Time::unscaledTime, which the
 * tests set by hand instead of running frames. The clock, the clip table and the backend are
 * shared by the whole program, so the fixture sets them up and clears them around each test.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Codec.h"

namespace snip {
namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        AudioClips::Clear();
        AudioClips::Define({"cut", "cut.ogg", 0.5f});
        AudioClips::Define({"level", "level.ogg", 2.0f});
        auto b = std::make_unique<HeadlessAudioBackend>();
        // Audio takes ownership two lines down, so the plain pointer is taken first; it holds
        // until TearDown replaces the backend.
        backend = b.get();
        backend->onPlay = [this](const PlayRecord& r) { heard.push_back(r.clip); };
        Audio::SetBackend(std::move(b));
        source = scene.CreateObject("Sound")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // The scene goes first, so the source is destroyed while its backend is still set.
        scene.Clear();
        Audio::SetBackend(nullptr);
        AudioClips::Clear();
        Time::Reset();
    }
    Scene scene;
    HeadlessAudioBackend* backend = nullptr;
    AudioSource* source = nullptr;
    std::vector<std::string> heard;
};

TEST_F(AudioSourceTest, OneShotIsRecordedWithItsSourceAndVolume) {
    source->SetVolume(0.8f);
    Time::unscaledTime = 3;
    source->PlayOneShot(AudioClips::Get("cut"), 0.5f);
    ASSERT_EQ(backend->records().size(), 1u);
    const PlayRecord& r = backend->records()[0];
    EXPECT_EQ(r.source, "Sound");
    EXPECT_EQ(r.clip, "cut");
    EXPECT_TRUE(r.oneShot);
    EXPECT_FALSE(r.loop);
    // A one-shot's volume is the source's times its own: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(r.volume, 0.4f);
    EXPECT_FLOAT_EQ(r.time, 3);
    EXPECT_EQ(heard, std::vector<std::string>{"cut"});
    EXPECT_FALSE(source->isPlaying());  // one-shots leave the source's own clip alone
    EXPECT_EQ(ToJson(r)["clip"], "cut");
}

TEST_F(AudioSourceTest, MuteSilencesOneShotsAndTheClip) {
    source->SetMute(true);
    source->PlayOneShot(AudioClips::Get("cut"));
    source->clip = AudioClips::Get("level");
    source->Play();
    EXPECT_TRUE(backend->records().empty());
    EXPECT_TRUE(heard.empty());
    // Muting keeps the play out of the records but not the voice, which is found by the source's
    // instance id and runs on, so unmuting can make it heard again.
    ASSERT_NE(backend->voice(source->instanceId()), nullptr);
    EXPECT_TRUE(backend->voice(source->instanceId())->mute);
    EXPECT_TRUE(source->isPlaying());  // still running, silently
    source->SetMute(false);
    EXPECT_FALSE(backend->voice(source->instanceId())->mute);
    source->PlayOneShot(AudioClips::Get("cut"));
    // One entry, not two: the one-shot played while muted is lost, not kept for later.
    EXPECT_EQ(heard, std::vector<std::string>{"cut"});
}

TEST_F(AudioSourceTest, IsPlayingFollowsTheClipLengthLoopPauseAndStop) {
    source->clip = AudioClips::Get("level");  // 2 seconds
    source->Play();
    EXPECT_FALSE(backend->records().back().oneShot);
    // The 2 s clip started at time 0, so 1.9 and 2.1 lie on either side of its end.
    Time::unscaledTime = 1.9f;
    EXPECT_TRUE(source->isPlaying());
    Time::unscaledTime = 2.1f;
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    EXPECT_TRUE(backend->records().back().loop);
    Time::unscaledTime = 60;
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(backend->voice(source->instanceId())->playing);

    // Paused time does not count towards the clip's end.
    source->loop = false;
    // One second plays before the pause at 61. Resumed at 70, the clip has one second left and
    // ends at 71: at 70.9 its time is 1 + 0.9 = 1.9, and at 71.1 it is over.
    source->Play();  // at 60
    Time::unscaledTime = 61;
    source->Pause();
    Time::unscaledTime = 70;
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    Time::unscaledTime = 70.9f;
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.9f, 1e-3f);
    Time::unscaledTime = 71.1f;
    EXPECT_FALSE(source->isPlaying());

    // Volume changes reach the playing voice at once (music fades).
    source->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(backend->voice(source->instanceId())->volume, 0.6f);
}

TEST_F(AudioSourceTest, UnknownClipWarnsOnceAndPlaysSilently) {
    // The capture has to exist before the first Get, which is where the warning is logged.
    LogCapture log;
    AudioClipRef a = AudioClips::Get("meow");
    AudioClipRef b = AudioClips::Get("meow");
    // An unknown name gets a silent clip, and the same one on the next request, so it warns once;
    // Has still answers no.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->silent);
    EXPECT_FALSE(AudioClips::Has("meow"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "meow"), 1) << log.Dump();
    source->PlayOneShot(a);
    source->clip = a;
    source->Play();
    EXPECT_TRUE(backend->records().empty());
    // A missing clip is reported, never an error.
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // One warning is for the unknown name, the other for the null clip.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2) << log.Dump();
}

}  // namespace
}  // namespace snip
