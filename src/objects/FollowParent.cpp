/*
 * Records the offset to the parent once, then reapplies it on each update.
 */
#include "objects/FollowParent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace snip {

void FollowParent::Start() {
    Transform* parent = transform()->parent();
    if (!parent) {
        // Returning here leaves `trParent` null, which turns every update into a no-op.
        Log::Warning("Object " + gameObject()->name() + " has attached 'FollowParent' script, but it hasn't parent");
        return;
    }
    tr = transform();
    trParent = parent;
    // Parent at x 5 and object at 3 store 2; parent at 9 then puts the object at 7.
    posDiference = parent->position() - transform()->position();
}

void FollowParent::Update() {
    Transform* parent = trParent.get();
    if (!parent) return;
    tr->SetPosition(parent->position() - posDiference);
}

}  // namespace snip
