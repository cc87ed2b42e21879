// `StoreManager`: the skin store screen. For now it holds the ruby balance in
// memory (`rubbies`), which stars, the level controller's skip and every ruby
// display read, and its stored copy under "Rubbies" in the plain key-value store.
#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace snip {

class StoreManager : public Behaviour {
    SNIP_COMPONENT(StoreManager)
public:
    /// The ruby balance of the player.
    static inline std::int32_t rubbies = 0;

    /// Plain store key of the balance.
    static constexpr const char* kRubbiesKey = "Rubbies";
    /// Reads the stored balance into `rubbies` (0 when absent); the home screen does this when it starts.
    static void LoadRubbies();
    /// Writes `rubbies` to the plain store.
    static void StoreRubbies();
};

}  // namespace snip
