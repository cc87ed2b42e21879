/*
 * Publishes the sound and music behaviours to the component registry. The three toggle buttons
 * share one template, because their data looks the same and only their Toggle differs; the other
 * types list their own fields.
 */
#include "framework/SoundTypes.h"

#include "engine/data/Registry.h"
#include "framework/ButtonMusicToggle.h"
#include "framework/ButtonSound.h"
#include "framework/ButtonSoundToggle.h"
#include "framework/Music.h"
#include "framework/OtherSound.h"
#include "framework/Sound.h"
#include "framework/TButton.h"

namespace snip {
namespace {

// T must derive from TButton: the field and method pointers name TButton's members, which each
// such type inherits. A field added to TButton needs only one new line here to reach all three.
template <class T>
void AddTwoStateButton(Registry& r) {
    r.Add<T>()
        .Field("isOn", &TButton::isOn)
        .Field("on", &TButton::on)
        .Field("off", &TButton::off)
        .Method("Toggle", &TButton::Toggle);  // virtual: each type's own Toggle runs
}

}  // namespace

void RegisterSoundTypes(Registry& r) {
    r.Add<Sound>()
        .Field("audioSource", &Sound::audioSource)
        .Field("buttonClips", &Sound::buttonClips)
        .Field("otherClips", &Sound::otherClips);
    r.Add<Music>().Field("audioSource", &Music::audioSource).Field("musicClips", &Music::musicClips);
    AddTwoStateButton<TButton>(r);
    AddTwoStateButton<ButtonSoundToggle>(r);
    AddTwoStateButton<ButtonMusicToggle>(r);
    r.Add<ButtonSound>().Field("clips", &ButtonSound::clips);
    r.Add<OtherSound>().Field("clips", &OtherSound::clips);
}

}  // namespace snip
