// `Image`: a sprite drawn into a RectTransform, stretched, nine-sliced or partly
// filled (progress bars, round timers). Buttons swap its sprite for their
// pressed and disabled looks through `overrideSprite`.
#pragma once
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace snip {

enum class ImageType {
    Simple,  // the sprite stretched over the rect
    Sliced,  // nine-slice: the sprite's borders keep their size, the middle stretches
    Filled,  // only the part `fillAmount` shows, by `fillMethod`
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr const char* names[] = {"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
    SNIP_COMPONENT(Image)
public:
    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    /// Keeps the sprite's width-to-height ratio inside the rect (Simple and Filled).
    bool preserveAspect = false;
    /// Filled images: the shown part, 0..1.
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where the fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
    /// Radial360 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial360: fills clockwise.
    bool fillClockwise = true;
    /// Drawn instead of `sprite` while set (a control's state sprite); never saved.
    SpriteRef overrideSprite;

    /// The sprite to draw: the override if set, else `sprite` (may be null: a plain coloured rect).
    const SpriteRef& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    /// The screen rect to draw into: the rect, or with `preserveAspect` the largest
    /// rect of the sprite's shape centred in it.
    UIRect DrawRect() const;
};

}  // namespace snip
