// `MixerAudioBackend`: the engine's audio backend over SDL2_mixer. Each audio
// source gets one voice (a mixer channel) for Play, and one-shots overlap on free
// channels. Short clips load from data/sounds/ once and stay, decoded. A voice
// playing a long clip (music) streams it instead through the mixer's one music
// stream: decoded whole at the device's rate a 50 s track takes 9 MB, streamed a few
// kilobytes, and it starts without decoding it all on the frame. A second long clip
// while the stream is taken plays decoded on a channel. No device, or a missing or
// broken file, means silence and one warning, never a failure.
#pragma once
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace snip {

class MixerAudioBackend : public AudioBackend {
public:
    /// Clips at least this long (seconds, AudioClip::length) stream when played by a voice.
    static constexpr float kStreamSeconds = 8;

    /// Opens the default device at 44.1 kHz with 1024-frame chunks (about 23 ms).
    explicit MixerAudioBackend(std::string soundFolder);
    /// Starts SDL's audio but leaves the device to OpenDevice, which may run on another
    /// thread (opening a device can take 100 ms), then FinishOpen on this one. Nothing
    /// else may use the backend before FinishOpen.
    struct OpenLater {};
    MixerAudioBackend(std::string soundFolder, OpenLater);
    void OpenDevice();
    /// Reports a device that did not open, or makes the channels of one that did.
    void FinishOpen();
    ~MixerAudioBackend() override;

    bool hasDevice() const { return open_; }
    /// Pauses every channel while the window is away, and resumes those the game did not pause.
    void SetAppPaused(bool paused);

    void Play(const AudioPlay& request) override;
    void PlayOneShot(const AudioPlay& request) override;
    void Stop(AudioSourceId source) override;
    void Pause(AudioSourceId source) override;
    void Resume(AudioSourceId source) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void SetMute(AudioSourceId source, bool mute) override;
    std::optional<bool> IsPlaying(AudioSourceId source) const override;
    void Release(AudioSourceId source) override;

private:
    struct Voice {
        int channel = -1;
        float volume = 1;
        bool mute = false;
        bool paused = false;
    };
    struct ChannelUse {
        AudioSourceId source = 0;
        bool oneShot = false;
        float volume = 1;
    };
    Mix_Chunk* ChunkOf(const AudioClip& clip);
    /// Starts the chunk on a free channel, adding channels when all are busy; -1 on failure.
    int Start(Mix_Chunk* chunk, bool loop, float volume, bool mute);
    /// The source's voice channel while it still belongs to it, else -1.
    int VoiceChannel(AudioSourceId source) const;
    /// Whether a voice Play of the clip goes to the music stream.
    bool Streams(const AudioPlay& request) const;
    /// Starts the clip on the music stream for the source.
    void StartStream(const AudioPlay& request, const Voice& voice);
    bool OwnsStream(AudioSourceId source) const { return streamOwner_ != 0 && streamOwner_ == source; }
    void Apply(int channel, float volume, bool mute);

    std::string folder_;
    bool started_ = false;  // SDL's audio is up
    bool open_ = false;
    std::string openError_;
    bool appPaused_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded
    std::unordered_map<AudioSourceId, Voice> voices_;
    std::vector<ChannelUse> channels_;
    Mix_Music* stream_ = nullptr;  // the last streamed clip, kept open to play again
    std::string streamFile_;
    AudioSourceId streamOwner_ = 0;  // the voice on the stream (0: none)
};

}  // namespace snip
