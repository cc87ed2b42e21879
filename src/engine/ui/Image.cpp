/*
 * Fits the active sprite into the element's screen rect, keeping its proportions when asked.
 */
#include "engine/ui/Image.h"

namespace snip {

UIRect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    UIRect r = rt->GetScreenRect();
    const SpriteRef& s = activeSprite();
    if (!preserveAspect || type == ImageType::Sliced || !s || s->size.x <= 0 || s->size.y <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    float spriteAspect = s->size.x / s->size.y;
    // The rect is too wide, so its height decides: a square sprite in 200 x 100 gets width 100,
    // inset by 50.
    if (r.width / r.height > spriteAspect) {
        float w = r.height * spriteAspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

}  // namespace snip
