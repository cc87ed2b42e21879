// `SpriteRenderer`: draws one sprite at its object's transform, tinted by a
// colour and optionally mirrored. Game code reads its world bounds to size
// things after the art (a rope link's length, a star's reach).
#pragma once
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace snip {

class SpriteRenderer : public Renderer {
    SNIP_COMPONENT(SpriteRenderer)
public:
    SpriteRef sprite;
    /// Multiplies the sprite's colours; alpha 0 is invisible.
    Color color = Color::White();
    /// Mirror about the pivot along the local x / y axis.
    bool flipX = false;
    bool flipY = false;

    /// The sprite's rectangle (size and pivot) through the object's world transform,
    /// boxed: a rotated sprite gives the box around the rotated rectangle. Without a
    /// sprite, an empty box at the object's position.
    Bounds bounds() const override;
    /// The sprite's rectangle in local units (before the transform), min and max corners.
    void LocalRect(Vec2& min, Vec2& max) const;
};

}  // namespace snip
