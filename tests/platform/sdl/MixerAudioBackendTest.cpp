// Sound over SDL_mixer on SDL's dummy audio device: a looping voice plays and
// stops, one-shots overlap beyond the mixer's default channels, long clips stream,
// and a missing file stays silent with one warning naming it.
#include "platform/sdl/MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "platform/sdl/SdlTestWindow.h"

namespace snip {
namespace {

// One second of a quiet 440 Hz tone as 16-bit mono WAV.
void WriteTone(const std::string& path) {
    const uint32_t rate = 44100, samples = rate;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + samples * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(i * 0.0627))));
}

AudioPlay Request(AudioSourceId id, const std::string& file, bool loop = false, float length = 1) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = file;
    clip->file = file;
    clip->length = length;
    AudioPlay p;
    p.source = id;
    p.sourceName = "speaker";
    p.clip = clip;
    p.loop = loop;
    return p;
}

TEST(MixerAudioBackend, VoicesPlayStopAndOneShotsOverlapPastEightChannels) {
    test::SdlSession sdl(0);
    std::string dir = test::TempDir("mixer");
    WriteTone(dir + "/tone.wav");
    MixerAudioBackend mixer(dir);
    ASSERT_TRUE(mixer.hasDevice());

    mixer.Play(Request(1, "tone.wav", true));
    EXPECT_EQ(mixer.IsPlaying(1), std::optional<bool>(true));
    for (int i = 0; i < 40; ++i) mixer.PlayOneShot(Request(2, "tone.wav"));
    EXPECT_EQ(Mix_Playing(-1), 41);  // none refused for want of a channel
    // Muting a source silences its one-shots still sounding, and only its own.
    mixer.SetMute(2, true);
    int silent = 0;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch) && Mix_Volume(ch, -1) == 0) ++silent;
    EXPECT_EQ(silent, 40);
    mixer.Stop(1);
    EXPECT_EQ(mixer.IsPlaying(1), std::optional<bool>(false));
    EXPECT_EQ(Mix_Playing(-1), 40);  // one-shots cannot be stopped
}

// The window opens the device on a thread of its own while it makes the renderer.
TEST(MixerAudioBackend, TheDeviceOpensOnAnotherThreadAndPlaysAfterFinishOpen) {
    test::SdlSession sdl(0);
    std::string dir = test::TempDir("mixer_later");
    WriteTone(dir + "/tone.wav");
    LogCapture log;
    MixerAudioBackend mixer(dir, MixerAudioBackend::OpenLater{});
    std::thread opener([&] { mixer.OpenDevice(); });
    opener.join();
    mixer.FinishOpen();
    ASSERT_TRUE(mixer.hasDevice()) << log.Dump();
    mixer.Play(Request(1, "tone.wav", true));
    EXPECT_EQ(mixer.IsPlaying(1), std::optional<bool>(true));
    EXPECT_EQ(Mix_AllocateChannels(-1), 32) << "the channels are made by FinishOpen";
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0) << log.Dump();
}

// Music is streamed, not decoded whole: the voice is the mixer's music stream and
// follows the source's volume, mute and pause; a second long voice meanwhile plays
// decoded on a channel.
TEST(MixerAudioBackend, LongClipsStreamAndASecondOnePlaysOnAChannel) {
    test::SdlSession sdl(0);
    std::string dir = test::TempDir("mixer_stream");
    WriteTone(dir + "/tone.wav");
    LogCapture log;
    MixerAudioBackend mixer(dir);
    ASSERT_TRUE(mixer.hasDevice());
    const float longClip = MixerAudioBackend::kStreamSeconds + 1;

    mixer.Play(Request(1, "tone.wav", true, longClip));
    EXPECT_EQ(mixer.IsPlaying(1), std::optional<bool>(true));
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 0);
    mixer.SetVolume(1, 0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    mixer.SetMute(1, true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    mixer.SetMute(1, false);
    mixer.Pause(1);
    EXPECT_TRUE(Mix_PausedMusic());
    mixer.Resume(1);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    mixer.Play(Request(2, "tone.wav", true, longClip));
    EXPECT_EQ(mixer.IsPlaying(2), std::optional<bool>(true));
    EXPECT_EQ(Mix_Playing(-1), 1);
    mixer.Stop(1);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(mixer.IsPlaying(1), std::optional<bool>(false));
    EXPECT_EQ(mixer.IsPlaying(2), std::optional<bool>(true));

    // The stream is free again; a short clip on the voice that has it takes a channel.
    WriteTone(dir + "/tone2.wav");
    mixer.Play(Request(1, "tone2.wav", true, longClip));
    EXPECT_TRUE(Mix_PlayingMusic());
    mixer.Play(Request(1, "tone.wav", false));
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 2);

    mixer.Play(Request(3, "nowhere.ogg", true, longClip));
    mixer.Play(Request(3, "nowhere.ogg", true, longClip));
    EXPECT_EQ(mixer.IsPlaying(3), std::optional<bool>(false));
    EXPECT_EQ(log.Count(LogLevel::Warning, "nowhere.ogg"), 1) << log.Dump();
}

TEST(MixerAudioBackend, MissingFileIsSilentWithOneWarning) {
    test::SdlSession sdl(0);
    LogCapture log;
    MixerAudioBackend mixer(test::TempDir("mixer_missing"));
    mixer.Play(Request(1, "nowhere.ogg"));
    mixer.PlayOneShot(Request(1, "nowhere.ogg"));
    EXPECT_NE(mixer.IsPlaying(1), std::optional<bool>(true));
    EXPECT_EQ(log.Count(LogLevel::Warning, "nowhere.ogg"), 1) << log.Dump();
}

}  // namespace
}  // namespace snip
