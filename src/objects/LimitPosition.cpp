#include "objects/LimitPosition.h"

#include "engine/core/Transform.h"

namespace snip {

namespace {
// The minimum is tested first: with min above max a value below both ends at the minimum.
float ClampMinFirst(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

void LimitPosition::LateUpdate() {
    Vec3 p = transform()->position();
    transform()->SetPosition(
        {ClampMinFirst(p.x, minXAndY.x, maxXAndY.x), ClampMinFirst(p.y, minXAndY.y, maxXAndY.y), p.z});
}

}  // namespace snip
