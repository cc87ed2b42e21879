// `ButtonSound`: a holder of button clips for the scene data, indexed by
// `ButtonSound::Type`. Nothing plays from it; the game's clicks go through Sound.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace snip {

class ButtonSound : public Behaviour {
    SNIP_COMPONENT(ButtonSound)
public:
    enum class Type : std::int32_t { Def = 0, Gratz = 1 };
    std::vector<AudioClipRef> clips;
};

template <>
struct EnumNames<ButtonSound::Type> {
    static constexpr const char* names[] = {"Def", "Gratz"};
};

}  // namespace snip
