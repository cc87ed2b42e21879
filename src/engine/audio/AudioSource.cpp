/*
 * Turns play, pause and stop calls on a scene object into backend requests keyed by the
 * component's instance id, and keeps its own clock beside them. Play copies clip, pitch and loop,
 * so later edits to those fields leave the running playback's bookkeeping alone, while volume and
 * mute changes go straight to the backend. time() reads that clock only; isPlaying() asks the
 * backend first.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace snip {

// A one-shot never loops, even on a looping source. Clamping comes after any scaling, so volume
// 0.8 with scale 2 goes out as 1.
AudioPlay AudioSource::Request(const AudioClipRef& c, float vol, bool oneShot) const {
    AudioPlay q;
    q.source = instanceId();
    q.sourceName = gameObject() ? name() : std::string();
    q.clip = c;
    q.volume = math::Clamp01(vol);
    q.pitch = pitch;
    q.loop = oneShot ? false : loop;
    q.mute = mute_;
    q.oneShot = oneShot;
    return q;
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("Cannot ") + what + " on the disabled audio source of '" + name() + "'");
    return false;
}

void AudioSource::SetVolume(float v) {
    volume_ = math::Clamp01(v);
    Audio::backend().SetVolume(instanceId(), volume_);
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    Audio::backend().SetMute(instanceId(), m);
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    if (!clip) {
        Log::Warning("The audio source of '" + name() + "' has no clip to play");
        return;
    }
    playing_ = true;
    paused_ = false;
    playClip_ = clip;
    playPitch_ = pitch;
    playLoop_ = loop;
    startedAt_ = Time::unscaledTime;
    playedBefore_ = 0;
    // A silent clip still counts as started, but the voice may be sounding an earlier clip, which
    // has to end here.
    if (clip->silent) Audio::backend().Stop(instanceId());
    else Audio::backend().Play(Request(clip, volume_, false));
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    Audio::backend().Stop(instanceId());
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    // Banks the seconds since the last start or resume. UnPause restarts the count from now, so 2
    // s played, 5 s paused and 1 s played give 3.
    playedBefore_ += Time::unscaledTime - startedAt_;
    paused_ = true;
    Audio::backend().Pause(instanceId());
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    startedAt_ = Time::unscaledTime;
    Audio::backend().Resume(instanceId());
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on the audio source of '" + name() + "' was given no clip");
        return;
    }
    if (!CanPlay("play a one-shot") || mute_ || oneShot->silent) return;
    Audio::backend().PlayOneShot(Request(oneShot, volume_ * volumeScale, true));
}

float AudioSource::time() const {
    if (!playing_) return 0;
    float played = playedBefore_ + (paused_ ? 0 : Time::unscaledTime - startedAt_);
    float t = played * std::fabs(playPitch_);
    // With length 2, 5 s played gives 1. The length check keeps fmod from a zero divisor, which
    // would give NaN.
    if (playClip_ && playClip_->length > 0 && playLoop_) t = std::fmod(t, playClip_->length);
    return t;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    if (auto known = Audio::backend().IsPlaying(instanceId())) return *known;
    if (playLoop_) return true;
    // At pitch 2 a 0.35 s clip counts as over after 0.175 s.
    float played = (playedBefore_ + Time::unscaledTime - startedAt_) * std::fabs(playPitch_);
    return playClip_ && played < playClip_->length;
}

void AudioSource::OnEnable() {
    Audio::backend().SetMute(instanceId(), mute_);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (playing_) Stop();
}

void AudioSource::OnDestroy() { Audio::backend().Release(instanceId()); }

}  // namespace snip
