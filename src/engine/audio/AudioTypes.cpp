/*
 * Makes the settings of AudioSource reachable by name through the registry. Volume and mute go
 * through their setters, so a value written that way also reaches the backend.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/Registry.h"

namespace snip {

void RegisterAudioTypes(Registry& r) {
    r.Add<AudioSource>()
        .Field("clip", &AudioSource::clip)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Property("mute", &AudioSource::mute, &AudioSource::SetMute)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace snip
