/*
 * Tests points against the element's current screen rect; without one nothing hits.
 */
#include "engine/ui/Graphic.h"

namespace snip {

bool Graphic::HitTest(Vec2 p) const {
    RectTransform* rt = rectTransform();
    return rt && rt->GetScreenRect().Contains(p);
}

}  // namespace snip
