#include "framework/Music.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/CPlayerPrefs.h"

namespace snip {

bool Music::IsEnabled() { return CPlayerPrefs::GetBool(kEnabledKey, true); }

void Music::SetMusicEnabled(bool enabled, bool updateMusic) {
    CPlayerPrefs::SetBool(kEnabledKey, enabled);
    if (!updateMusic) return;
    if (Music* player = instance.get()) player->UpdateSetting();
}

void Music::UpdateSetting() {
    if (!audioSource) return;
    if (IsEnabled())
        Play(currentType_);
    else
        audioSource->Stop();
}

void Music::Play(Type type) {
    if (type == Type::None) return;
    auto index = static_cast<std::int32_t>(type);
    if (index < 0 || static_cast<size_t>(index) >= musicClips.size())
        throw std::out_of_range("Music.musicClips has no slot " + std::to_string(index) + " (it holds " +
                                std::to_string(musicClips.size()) + ")");
    if (type == currentType_ && audioSource->isPlaying()) return;
    StartRoutine(PlayNewMusic(type));
}

void Music::Play() { Play(currentType_); }

void Music::Stop() { audioSource->Stop(); }

Routine Music::PlayNewMusic(Type type) {
    // From full volume: 1.0, 0.8, 0.6, 0.4, 0.2, then about 0: five steps, 0.5 s. The
    // volume is read afresh each step, so a second change running alongside lowers it too.
    while (audioSource->volume() >= kFadeFloor) {
        audioSource->SetVolume(audioSource->volume() - kFadeStep);
        co_await WaitSeconds{kFadeStepSeconds};
    }
    audioSource->Stop();
    // Full volume again in either case (before the start, so the new track begins at it).
    audioSource->SetVolume(1);
    if (IsEnabled()) {
        // Music off leaves currentType alone, so switching it on resumes the last track started.
        currentType_ = type;
        audioSource->clip = musicClips.at(static_cast<size_t>(type));
        audioSource->Play();
    }
}

void Music::Awake() {
    instance = Ref<Music>(this);
    if (!audioSource) audioSource = Ref<AudioSource>(GetComponent<AudioSource>());
}

}  // namespace snip
