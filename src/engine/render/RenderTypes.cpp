/*
 * Tells the registry which members of the camera and the sprite, line and trail renderers go under
 * which string names. Each type is added first, then its members are chained onto the returned
 * builder. The three renderers take their common part from RendererFields, so a field added there
 * appears in all of them.
 */
#include "engine/render/RenderTypes.h"

#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace snip {
namespace {
// Fields every renderer shares.
template <class T>
TypeBuilder<T>& RendererFields(TypeBuilder<T>& b) {
    // The material is read through the shared pointer, so a read makes no copy as material()
    // would; a write goes through SetMaterial, which clones at once. The builder is returned so
    // that each type can chain its own fields.
    return b.Field("sortingOrder", &Renderer::sortingOrder)
        .Field("sortingLayerName", &Renderer::sortingLayerName)
        .Property("material", &Renderer::sharedMaterial, &Renderer::SetMaterial);
}
}  // namespace

// Can be called without the other types; RegisterRenderTypes calls it too, so a registry needs
// only one of the two.
void RegisterCameraType(Registry& r) {
    r.Add<Camera>()
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
}

void RegisterRenderTypes(Registry& r) {
    RegisterCameraType(r);

    auto sprite = r.Add<SpriteRenderer>();
    RendererFields(sprite)
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);

    auto line = r.Add<LineRenderer>();
    // The points are private, so they go through accessors, and a write replaces the whole list
    // with its count.
    RendererFields(line)
        .Property("positions", &LineRenderer::positions, &LineRenderer::SetPositions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("textureMode", &LineRenderer::textureMode)
        .Field("numCapVertices", &LineRenderer::numCapVertices)
        .Field("numCornerVertices", &LineRenderer::numCornerVertices);

    auto trail = r.Add<TrailRenderer>();
    RendererFields(trail)
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance);
}

}  // namespace snip
