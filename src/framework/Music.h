// `Music`: the game's one background-music player. `Play(type)` changes the track with
// a stepwise fade-out of its audio output (0.5 s of game time from full volume); the
// stored "music_enabled" setting switches the music off and on. Scene controllers and
// the level play controller reach it through `Music::instance`.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace snip {

class Music : public Behaviour {
    SNIP_COMPONENT(Music)
public:
    /// Tracks: index into `musicClips`. None keeps whatever plays.
    enum class Type : std::int32_t { None = 0, Main1 = 1, Main2 = 2, Home = 3 };

    /// Preference key of the on/off setting (on when absent).
    static constexpr const char* kEnabledKey = "music_enabled";
    /// Each fade step lowers the volume by this much (0..1)...
    static constexpr float kFadeStep = 0.2f;
    /// ...and then waits this long (seconds of game time).
    static constexpr float kFadeStepSeconds = 0.1f;
    /// The fade goes on while the volume is at least this (0..1).
    static constexpr float kFadeFloor = 0.1f;

    /// The music player, set when its object is created.
    static inline Ref<Music> instance;

    /// The music output (its looping comes from the data). When the data leaves it
    /// unset, the AudioSource on the same object.
    Ref<AudioSource> audioSource;
    std::vector<AudioClipRef> musicClips;

    /// The stored "music_enabled" (true when absent); read from the store on every call.
    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    /// Stores "music_enabled"; with `updateMusic`, the player (when there is one) applies it.
    /// (Named apart from Behaviour::SetEnabled, the component's own switch.)
    static void SetMusicEnabled(bool enabled, bool updateMusic);

    /// Without an output, nothing. Music on: Play(currentType()). Music off: stop at once.
    void UpdateSetting();
    /// Changes to `type` after the fade. None does nothing; so does the track already
    /// playing. Throws std::out_of_range, changing nothing, when `musicClips` has no slot
    /// for `type`.
    void Play(Type type);
    /// Play(currentType()).
    void Play();
    /// Stops the output at once; the volume stays as it is.
    void Stop();

    /// The track last started (None until one is).
    Type currentType() const { return currentType_; }

    void Awake() override;

private:
    /// Fades the output out step by step, stops it and, if music is on, starts `type`.
    /// Two of these may run at once; the one that ends last decides the track.
    Routine PlayNewMusic(Type type);

    Type currentType_ = Type::None;
};

template <>
struct EnumNames<Music::Type> {
    static constexpr const char* names[] = {"None", "Main1", "Main2", "Home"};
};

}  // namespace snip
