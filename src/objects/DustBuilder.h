// `DustBuilder`: lays a row of dust pieces along a polyline when the level
// starts, to show the track of an object that moves on a line or a path. Each
// segment gets its length over 0.2 pieces (truncated), evenly spaced, the last
// on the segment's end point and none on the polyline's first point. The
// pieces appear on the next frame, as children of the builder, and stay put.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace snip {

/// Spacing of the dust pieces of both builders, world units.
inline constexpr float kDustSpacing = 0.2f;
/// How many pieces a length gets: length over the spacing, truncated. A length that
/// is a whole number of spacings (1.0, 0.4) counts as such despite float rounding.
int DustCount(float length);

class DustBuilder : public Behaviour {
    SNIP_COMPONENT(DustBuilder)
public:
    /// One piece of dust (level data).
    PrefabRef dustPrefab;
    /// The corners of the polyline, in order; their world positions at start count.
    std::vector<Ref<Transform>> pathes;

    /// The positions of the pieces for these corners.
    static std::vector<Vec3> Layout(const std::vector<Vec3>& corners);
    /// A routine that places one piece at `position` on the next frame.
    Routine SpawnDust(Vec3 position);

    void Start() override;
};

}  // namespace snip
