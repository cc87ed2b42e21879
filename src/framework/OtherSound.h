// `OtherSound`: a holder of further effect clips for the scene data, indexed by
// `OtherSound::Type`. Nothing plays from it; the game's effects go through Sound.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace snip {

class OtherSound : public Behaviour {
    SNIP_COMPONENT(OtherSound)
public:
    enum class Type : std::int32_t { CoinCollected = 0 };
    std::vector<AudioClipRef> clips;
};

template <>
struct EnumNames<OtherSound::Type> {
    static constexpr const char* names[] = {"CoinCollected"};
};

}  // namespace snip
