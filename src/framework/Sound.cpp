/*
 * Turns effect names into clips and plays them on one shared output. The on/off setting lives in
 * the preference store and reaches that output as its mute state, at Start and after each
 * SetSoundEnabled.
 */
#include "framework/Sound.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/CPlayerPrefs.h"

namespace snip {
namespace {

const AudioClipRef& Slot(const std::vector<AudioClipRef>& clips, std::int32_t index, const char* array) {
    // The negative test comes first because the cast would turn -1 into a huge index. With 11
    // clips the last valid index is 10, so 11 throws.
    if (index < 0 || static_cast<size_t>(index) >= clips.size())
        throw std::out_of_range(std::string("Sound.") + array + " has no slot " + std::to_string(index) +
                                " (it holds " + std::to_string(clips.size()) + ")");
    return clips[static_cast<size_t>(index)];
}

}  // namespace

bool Sound::IsEnabled() { return CPlayerPrefs::GetBool(kEnabledKey, true); }

void Sound::SetSoundEnabled(bool enabled) {
    CPlayerPrefs::SetBool(kEnabledKey, enabled);
    // Without a player the setting is only stored; a later player applies it in Start.
    if (Sound* player = instance.get()) player->UpdateSetting();
}

void Sound::UpdateSetting() { audioSource->SetMute(IsMuted()); }

void Sound::PlayButton(Button type) { Play(Slot(buttonClips, static_cast<std::int32_t>(type), "buttonClips")); }

void Sound::Play(Others type) { Play(Slot(otherClips, static_cast<std::int32_t>(type), "otherClips")); }

// The one-shots leave the setting alone: while sound is off the muted output drops them.
void Sound::Play(const AudioClipRef& clip) { audioSource->PlayOneShot(clip, 1); }

void Sound::Play(AudioSource& source) {
    // This source is not the shared output, so muting `audioSource` does not silence it; the
    // setting is checked here instead.
    if (IsEnabled()) source.Play();
}

void Sound::Awake() {
    instance = Ref<Sound>(this);
    if (!audioSource) audioSource = Ref<AudioSource>(GetComponent<AudioSource>());
}

void Sound::Start() { UpdateSetting(); }

}  // namespace snip
