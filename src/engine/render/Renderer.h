// `Renderer`: the base of everything drawn in the world (sprites, lines, trails).
// It holds what every drawn thing shares: the enabled switch, the draw order
// (sorting layer, then order within it), the material and the world bounds that
// game code measures shapes with. Data only: a backend does the drawing.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace snip {

class Renderer : public Behaviour {
public:
    /// Draw order within the sorting layer: higher draws on top.
    int sortingOrder = 0;
    /// Sorting layers are drawn in the order the backend's settings list them ("Default" first).
    std::string sortingLayerName = "Default";

    /// Axis-aligned box around what is drawn, world units.
    virtual Bounds bounds() const = 0;
    /// Enabled, active and overlapping the main camera's view (false when there is no camera).
    bool isVisible() const;

    /// The material as assigned: edits to it show on every renderer that shares it.
    const MaterialRef& sharedMaterial() const { return shared_; }
    /// Uses `m` itself (no copy); this renderer's own copy is made again on the next material().
    void SetSharedMaterial(MaterialRef m);
    /// This renderer's own copy of its material, made from the shared one on first use;
    /// null when it has no material.
    const MaterialRef& material();
    /// Gives this renderer its own copy of `m` (the loader assigns materials this way).
    void SetMaterial(const MaterialRef& m);
    /// The material a backend draws with: the own copy if made, else the shared one.
    const Material* drawnMaterial() const { return instance_ ? instance_.get() : shared_.get(); }

private:
    MaterialRef shared_;
    MaterialRef instance_;
};

}  // namespace snip
