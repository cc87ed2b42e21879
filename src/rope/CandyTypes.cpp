/*
 * Binds field names to members of the candy, the suspension ring and the runtime rope, so the
 * registry can reach them by name. Each string must match the name used in the data, whatever the
 * member is called in code.
 */
#include "rope/CandyTypes.h"

#include "engine/data/Registry.h"
#include "rope/Candy.h"
#include "rope/CircleSuspension.h"
#include "rope/RuntimeRope.h"

namespace snip {

void RegisterCandyTypes(Registry& r) {
    // `rb` and `objS` are found on the candy's own object when it is created.
    r.Add<Candy>()
        .Field("objects", &Candy::objects)
        .Field("isPulling", &Candy::isPulling)
        .Field("seenCamera", &Candy::seenCamera);
    // The ring's `circle` is left out because Start looks it up among the children, and `rope2D`
    // is the ring's own working builder.
    r.Add<CircleSuspension>()
        .Field("chainObject", &CircleSuspension::chainObject)
        .Field("ropeMaterial", &CircleSuspension::ropeMaterial)
        .Field("ropeLength", &CircleSuspension::ropeLength);
    // RuntimeRope registers two separate sizes, ropeWidth and ropeLength, whereas a ring offers
    // only a length, its width being the constant kRopeWidth.
    r.Add<RuntimeRope>()
        .Field("chainObject", &RuntimeRope::chainObject)
        .Field("pointsHolder", &RuntimeRope::pointsHolder)
        .Field("connectEndPoints", &RuntimeRope::connectEndPoints)
        .Field("pointA", &RuntimeRope::pointA)
        .Field("pointB", &RuntimeRope::pointB)
        .Field("lockFirstChain", &RuntimeRope::lockFirstChain)
        .Field("lockLastChain", &RuntimeRope::lockLastChain)
        .Field("connectToA", &RuntimeRope::connectToA)
        .Field("connectToB", &RuntimeRope::connectToB)
        .Field("hideEndChains", &RuntimeRope::hideEndChains)
        .Field("useLineRenderer", &RuntimeRope::useLineRenderer)
        .Field("ropeMat", &RuntimeRope::ropeMat)
        .Field("ropeWidth", &RuntimeRope::ropeWidth)
        .Field("ropeLength", &RuntimeRope::ropeLength);
}

}  // namespace snip
