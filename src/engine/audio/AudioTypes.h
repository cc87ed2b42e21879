// Registration of the audio component types with the component registry.
#pragma once

namespace snip {

class Registry;

void RegisterAudioTypes(Registry& r);

}  // namespace snip
