/*
 * Binds field names to members of the rope behaviours, so data can set them by name.
 * RegisterRopeTypes is the entry point; Slide and Drag bring their own registration functions,
 * while the cutter and the line are bound here.
 */
#include "rope/RopeTypes.h"

#include "engine/data/Registry.h"
#include "rope/Drag.h"
#include "rope/RopeCutter.h"
#include "rope/Slide.h"
#include "rope/UseLineRenderer.h"

namespace snip {

void RegisterRopeCutterType(Registry& r) {
    r.Add<RopeCutter>()
        .Field("useTouch", &RopeCutter::useTouch)
        .Field("cutFX", &RopeCutter::cutFX)
        .Field("limitCutCount", &RopeCutter::limitCutCount)
        .Field("maxCutCount", &RopeCutter::maxCutCount)
        .Field("limitCutPerObject", &RopeCutter::limitCutPerObject)
        .Field("maxCutPerObject", &RopeCutter::maxCutPerObject)
        .Field("newMatPerChunk", &RopeCutter::newMatPerChunk);
}

void RegisterUseLineRendererType(Registry& r) {
    // Link list, fade and split state stay unregistered: StartUp and Split fill them at run time.
    r.Add<UseLineRenderer>().Field("ropeMaterial", &UseLineRenderer::ropeMaterial).Field("width", &UseLineRenderer::width);
}

void RegisterRopeTypes(Registry& r) {
    RegisterUseLineRendererType(r);
    RegisterRopeCutterType(r);
    RegisterSlideType(r);
    RegisterDragType(r);
}

}  // namespace snip
