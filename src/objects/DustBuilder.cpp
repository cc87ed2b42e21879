/*
 * Turns a polyline or a circle into a list of positions, then starts one routine per position that
 * creates the dust piece. The two static layouts only compute; scene access is left to the shared
 * spawn routine. Both take their piece count from the same function, so equal lengths get equal
 * numbers of pieces whatever the shape.
 */
#include "objects/DustBuilder.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "objects/CircleDustBuilder.h"

namespace snip {

int DustCount(float length) {
    // Written as a negated test so that NaN also gives 0, along with zero and negative lengths.
    if (!(length > 0)) return 0;
    // 1.0 / 0.2 comes out a hair under 5 in floats; truncating that would drop a piece.
    return static_cast<int>(length / kDustSpacing + 1e-4f);
}

namespace {

// Prefab and position are taken by value because the coroutine needs its own copies after the
// wait; the builder is only referenced.
Routine Spawn(Behaviour& builder, PrefabRef prefab, Vec3 position) {
    co_await WaitSeconds{0};  // the next frame
    if (!prefab) throw NullReferenceError("dust builder on '" + builder.name() + "' has no dustPrefab");
    builder.gameObject()->scene()->Instantiate(*prefab, position, 0, builder.transform());
}

}  // namespace

// --- Along a polyline --------------------------------------------------------------

std::vector<Vec3> DustBuilder::Layout(const std::vector<Vec3>& corners) {
    std::vector<Vec3> out;
    for (size_t i = 1; i < corners.size(); ++i) {
        Vec3 from = corners[i - 1];
        Vec3 v = corners[i] - from;
        float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        int count = DustCount(length);
        // A segment too short for one piece is skipped, which also keeps the step below from
        // dividing by zero.
        if (count == 0) continue;
        Vec3 dir = v * (1.0f / length);
        // The spacing is stretched to fill the segment: length 0.5 gives 2 pieces, 0.25 apart, at
        // 0.25 and 0.5.
        float step = length / static_cast<float>(count);
        for (int j = 1; j <= count; ++j) out.push_back(from + dir * (step * static_cast<float>(j)));
    }
    return out;
}

Routine DustBuilder::SpawnDust(Vec3 position) { return Spawn(*this, dustPrefab, position); }

void DustBuilder::Start() {
    std::vector<Vec3> corners;
    for (auto& p : pathes) corners.push_back(p->position());
    for (Vec3 at : Layout(corners)) StartRoutine(SpawnDust(at));
}

// --- Round a circle ----------------------------------------------------------------

std::vector<Vec3> CircleDustBuilder::Layout(Vec3 centre, float radius) {
    std::vector<Vec3> out;
    // Radius 1 has a circumference of about 6.28 and so gets 31 pieces.
    int count = DustCount(radius * 2 * std::numbers::pi_v<float>);
    for (int i = 0; i < count; ++i) {
        float angle = 2 * std::numbers::pi_v<float> / static_cast<float>(count) * static_cast<float>(i);
        out.emplace_back(centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius, 0.0f);
    }
    return out;
}

Routine CircleDustBuilder::SpawnDust(Vec3 position) { return Spawn(*this, dustPrefab, position); }

void CircleDustBuilder::Start() {
    for (Vec3 at : Layout(center->position(), radius)) StartRoutine(SpawnDust(at));
}

}  // namespace snip
