// `Stars`: the level scene's star counter and star display. A collected star
// (Star) calls AddStar, which counts it in the current mode and shows the next
// icon; the level controller records the count on a win or a skip.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace snip {

class Registry;

class Stars : public Behaviour {
    SNIP_COMPONENT(Stars)
public:
    /// The counter of the current level scene, set when it is created.
    static inline Ref<Stars> instance;

    /// Stars collected in this visit in normal mode and in time mode.
    std::int32_t numStars = 0;
    std::int32_t numStarsTime = 0;
    /// The star icons of the display, in order; inactive in the data, each with an
    /// animator that has a "show" trigger. One per star the level holds (three).
    std::vector<Ref<GameObject>> starObjects;

    void Awake() override;
    /// Counts one collected star in the current mode, shows its icon and plays the
    /// star sound of the new count. A star beyond the icons raises std::out_of_range
    /// after the count has been raised.
    void AddStar();

private:
    void Count(std::int32_t& counter, const char* mode);
};

void RegisterStarsType(Registry& r);

}  // namespace snip
