// `CircleDustBuilder`: lays dust pieces round a circle when the level starts,
// to show the orbit of an object that moves on a circle: circumference over 0.2
// pieces (truncated) at equal angles, the first to the right of the centre,
// counter-clockwise, all at z = 0. They appear on the next frame as children of
// the builder and stay put.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace snip {

class CircleDustBuilder : public Behaviour {
    SNIP_COMPONENT(CircleDustBuilder)
public:
    /// The circle's centre (level data).
    Ref<Transform> center;
    /// One piece of dust (level data).
    PrefabRef dustPrefab;
    /// World units.
    float radius = 1;

    /// The positions of the pieces round `centre`.
    static std::vector<Vec3> Layout(Vec3 centre, float radius);
    /// A routine that places one piece at `position` on the next frame.
    Routine SpawnDust(Vec3 position);

    void Start() override;
};

}  // namespace snip
