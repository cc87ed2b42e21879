// `Sound`: the game's one sound-effect player. Effects are fire-and-forget one-shots
// of clips picked by `Sound::Button` and `Sound::Others`, played on one audio output
// that is muted while the stored "sound_enabled" setting is off. Game code reaches it
// through `Sound::instance`.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace snip {

class Sound : public Behaviour {
    SNIP_COMPONENT(Sound)
public:
    /// Button clicks: index into `buttonClips`.
    enum class Button : std::int32_t { Default = 0 };
    /// Game events: index into `otherClips`.
    enum class Others : std::int32_t {
        Cut = 0,
        Pump = 1,
        Win = 2,
        Star1 = 3,
        Star2 = 4,
        Star3 = 5,
        Sad = 6,
        Eating = 7,
        Miei = 8,
        Meow = 9,
        BubbleBreak = 10,
        CandyBreak = 11,
    };

    /// Preference key of the on/off setting (on when absent).
    static constexpr const char* kEnabledKey = "sound_enabled";

    /// The sound player, set when its object is created.
    static inline Ref<Sound> instance;

    /// The output of every effect; muted while sound is off. When the data leaves it
    /// unset, the AudioSource on the same object.
    Ref<AudioSource> audioSource;
    std::vector<AudioClipRef> buttonClips;
    std::vector<AudioClipRef> otherClips;

    /// The stored "sound_enabled" (true when absent); read from the store on every call.
    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    /// Stores "sound_enabled", then has the player (when there is one) apply it.
    /// (Named apart from Behaviour::SetEnabled, the component's own switch.)
    static void SetSoundEnabled(bool enabled);

    /// Mutes `audioSource` while sound is off, unmutes it while on.
    void UpdateSetting();

    /// Plays `buttonClips[type]` once at full volume over whatever plays. Throws
    /// std::out_of_range when the array has no such slot.
    void PlayButton(Button type);
    /// Plays `otherClips[type]` once, the same way.
    void Play(Others type);
    /// Plays `clip` once on `audioSource`.
    void Play(const AudioClipRef& clip);
    /// Starts `source` (its own clip on its own voice), only while sound is on.
    void Play(AudioSource& source);

    void Awake() override;
    void Start() override;
};

template <>
struct EnumNames<Sound::Button> {
    static constexpr const char* names[] = {"Default"};
};
template <>
struct EnumNames<Sound::Others> {
    static constexpr const char* names[] = {"Cut", "Pump",   "Win",  "Star1", "Star2",       "Star3",
                                            "Sad", "Eating", "Miei", "Meow",  "BubbleBreak", "CandyBreak"};
};

}  // namespace snip
