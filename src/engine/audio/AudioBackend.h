// `AudioBackend`: what the engine asks of a sound device, one voice per audio
// source plus fire-and-forget one-shots. The SDL mixer backend plays them; the
// headless backend records them. `Audio` holds the backend in use.
//
// Contract: calls never fail. A backend without a device plays silently. Ids are
// the sources' instance ids; a call for an id the backend does not know is ignored.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"

namespace snip {

using AudioSourceId = uint64_t;

struct AudioPlay {
    AudioSourceId source = 0;
    std::string sourceName;  // the source's object, for logs and records
    AudioClipRef clip;       // never null, never silent
    float volume = 1;        // 0..1 (a one-shot's already multiplied by its scale)
    float pitch = 1;         // playback speed factor
    bool loop = false;
    bool mute = false;       // start muted (a later SetMute(false) makes it heard)
    bool oneShot = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts the source's voice with the clip, replacing what the voice played.
    virtual void Play(const AudioPlay& request) = 0;
    /// Plays the clip once over whatever the source plays; it cannot be stopped.
    virtual void PlayOneShot(const AudioPlay& request) = 0;
    virtual void Stop(AudioSourceId source) = 0;
    virtual void Pause(AudioSourceId source) = 0;
    virtual void Resume(AudioSourceId source) = 0;
    /// 0..1, applies to the voice at once.
    virtual void SetVolume(AudioSourceId source, float volume) = 0;
    virtual void SetMute(AudioSourceId source, bool mute) = 0;
    /// Whether the voice still sounds, when the backend can tell; else nullopt and
    /// the source tracks its clip's length itself.
    virtual std::optional<bool> IsPlaying(AudioSourceId) const { return std::nullopt; }
    /// The source is gone: free its voice.
    virtual void Release(AudioSourceId source) { Stop(source); }
};

class Audio {
public:
    /// The backend in use; a headless one (silent, recording) until one is set.
    static AudioBackend& backend();
    /// Installs a backend; null puts a fresh headless one back.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
};

}  // namespace snip
