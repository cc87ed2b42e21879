#include "rope/RopeTypes.h"

#include "engine/data/Registry.h"
#include "rope/RopeCutter.h"
#include "rope/UseLineRenderer.h"

namespace snip {

void RegisterRopeTypes(Registry& r) {
    RegisterUseLineRendererType(r);
    RegisterRopeCutterType(r);
}

}  // namespace snip
