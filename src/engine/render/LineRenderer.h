// `LineRenderer`: a strip drawn through a list of points with a width and a
// colour that run from the start to the end, painted with its material's
// texture stretched once along the line or tiled. The rope line sets its points
// every frame from the link positions.
#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace snip {

/// How the material's texture runs along a line: once over its whole length, or
/// repeated once per world unit (times the material's tiling).
enum class LineTextureMode { Stretch, Tile };
template <>
struct EnumNames<LineTextureMode> {
    static constexpr const char* names[] = {"Stretch", "Tile"};
};

class LineRenderer : public Renderer {
    SNIP_COMPONENT(LineRenderer)
public:
    /// Widths at the first and the last point, world units (times widthMultiplier).
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    /// Points are world positions (true) or local to the object's transform (false).
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    /// Extra vertices to round the ends and the corners (0: square).
    int numCapVertices = 0;
    int numCornerVertices = 0;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Grows with copies of the last point (or the origin) or cuts the list.
    void SetPositionCount(int n);
    /// Throws std::out_of_range for an index outside 0..positionCount-1.
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    /// Replaces every point (and the count).
    void SetPositions(const std::vector<Vec3>& points) { positions_ = points; }
    const std::vector<Vec3>& positions() const { return positions_; }

    /// The points in world space, whatever useWorldSpace says.
    std::vector<Vec3> WorldPositions() const;
    /// Width and colour at a fraction 0..1 of the way from the first to the last point.
    float WidthAt(float t) const { return math::Lerp(startWidth, endWidth, math::Clamp01(t)) * widthMultiplier; }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, math::Clamp01(t)); }

    /// The box around the world points, grown by half the widest width.
    Bounds bounds() const override;

private:
    std::vector<Vec3> positions_;
};

}  // namespace snip
