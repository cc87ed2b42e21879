/*
 * Keeps a table of voices by source id and a list of audible starts in place of sound. Play
 * updates the voice and then records; a one-shot is only recorded, so it leaves the voice as it
 * was. Setting volume or mute creates a missing voice, while stop, pause and resume ignore an
 * unknown id.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Codec.h"

namespace snip {

// Time is rounded to milliseconds: 1.23456 is written as about 1.235.
Json ToJson(const PlayRecord& r) {
    return Json{{"source", r.source}, {"clip", r.clip}, {"oneShot", r.oneShot},
                {"volume", r.volume}, {"loop", r.loop},  {"time", std::round(r.time * 1000.0) / 1000.0}};
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::voice(AudioSourceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

void HeadlessAudioBackend::Record(const AudioPlay& q) {
    if (q.mute || !q.clip) return;
    PlayRecord r{q.sourceName, q.clip->name, q.oneShot, q.volume, q.loop, Time::unscaledTime};
    // Makes room before adding, so the list stays within the limit; a maxRecords of 0 means no
    // limit.
    if (maxRecords > 0 && records_.size() >= maxRecords) records_.erase(records_.begin());
    records_.push_back(r);
    if (onPlay) onPlay(records_.back());
}

void HeadlessAudioBackend::Play(const AudioPlay& q) {
    // The voice changes for a muted request too, though Record then drops it.
    Voice& v = voices_[q.source];
    v.clip = q.clip ? q.clip->name : std::string();
    v.volume = q.volume;
    v.loop = q.loop;
    v.mute = q.mute;
    v.playing = true;
    v.paused = false;
    Record(q);
}

void HeadlessAudioBackend::PlayOneShot(const AudioPlay& q) { Record(q); }

void HeadlessAudioBackend::Stop(AudioSourceId id) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.playing = it->second.paused = false;
}
void HeadlessAudioBackend::Pause(AudioSourceId id) {
    if (auto it = voices_.find(id); it != voices_.end() && it->second.playing) it->second.paused = true;
}
void HeadlessAudioBackend::Resume(AudioSourceId id) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = false;
}
void HeadlessAudioBackend::SetVolume(AudioSourceId id, float volume) { voices_[id].volume = volume; }
void HeadlessAudioBackend::SetMute(AudioSourceId id, bool mute) { voices_[id].mute = mute; }

}  // namespace snip
