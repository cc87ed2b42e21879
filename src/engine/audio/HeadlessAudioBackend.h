// `HeadlessAudioBackend`: the audio backend of tests, tools and headless runs. It
// plays nothing and records every audible start (source, clip, one-shot or not,
// volume, loop, time), and tells `onPlay`, which the headless runner prints as events.
#pragma once
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/data/CodecFwd.h"

namespace snip {

struct PlayRecord {
    std::string source;  // the source object's name
    std::string clip;
    bool oneShot = false;
    float volume = 1;
    bool loop = false;
    float time = 0;  // unscaled seconds (Time::unscaledTime) when it started
};

/// {"source": ..., "clip": ..., "oneShot": ..., "volume": ..., "loop": ..., "time": ...}
Json ToJson(const PlayRecord& r);

class HeadlessAudioBackend : public AudioBackend {
public:
    /// Called for each audible start. Muted starts are not recorded.
    std::function<void(const PlayRecord&)> onPlay;
    /// Records kept; the oldest go first beyond this.
    size_t maxRecords = 10000;

    const std::vector<PlayRecord>& records() const { return records_; }
    void ClearRecords() { records_.clear(); }

    /// What a source's voice was last told, for tests.
    struct Voice {
        std::string clip;
        float volume = 1;
        bool loop = false, mute = false, playing = false, paused = false;
    };
    const Voice* voice(AudioSourceId id) const;

    void Play(const AudioPlay& request) override;
    void PlayOneShot(const AudioPlay& request) override;
    void Stop(AudioSourceId source) override;
    void Pause(AudioSourceId source) override;
    void Resume(AudioSourceId source) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void SetMute(AudioSourceId source, bool mute) override;
    void Release(AudioSourceId source) override { voices_.erase(source); }

private:
    void Record(const AudioPlay& request);
    std::vector<PlayRecord> records_;
    std::unordered_map<AudioSourceId, Voice> voices_;
};

}  // namespace snip
