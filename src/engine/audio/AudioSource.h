// `AudioSource`: a sound output on a scene object. It plays its `clip` on its own
// voice (music, loops) and any number of one-shots over it (effects), through the
// audio backend. Muting silences both; a muted one-shot is dropped.
#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace snip {

class AudioSource : public Behaviour {
    SNIP_COMPONENT(AudioSource)
public:
    AudioClipRef clip;
    /// Playback speed factor (1: as recorded); applies from the next Play.
    float pitch = 1;
    /// Starts the clip over at its end; applies from the next Play.
    bool loop = false;
    /// Plays `clip` each time the source becomes active and enabled.
    bool playOnAwake = true;

    /// 0..1; applies to the playing clip at once.
    float volume() const { return volume_; }
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);

    /// Starts `clip` from its beginning (logs a warning and does nothing without one).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Plays a clip once at volume × volumeScale, over whatever plays. Does not
    /// change `clip` or `isPlaying`.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);

    /// The clip started by Play still sounds (not paused, not stopped, not at its end).
    /// Asks the backend; when it cannot tell, follows the clip's length in unscaled time.
    bool isPlaying() const;
    /// Seconds of the clip played (unscaled time, at `pitch`).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioPlay Request(const AudioClipRef& c, float vol, bool oneShot) const;
    bool CanPlay(const char* what) const;

    float volume_ = 1;
    bool mute_ = false;
    bool playing_ = false;  // Play was called and neither Stop nor the clip's end since
    bool paused_ = false;
    float playPitch_ = 1;
    bool playLoop_ = false;
    AudioClipRef playClip_;
    float startedAt_ = 0;  // unscaled time of the start or the last UnPause
    float playedBefore_ = 0;  // unscaled seconds played before the last pause
};

}  // namespace snip
