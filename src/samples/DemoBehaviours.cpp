/*
 * Turns engine callbacks into visible results: trigger contacts and button presses are counted and
 * emitted as run events, contacts also being logged, and a chain's line is redrawn from its
 * current transforms.
 */
#include "samples/DemoBehaviours.h"

#include "engine/app/RunEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/LineRenderer.h"

namespace snip {

void DemoTriggerLogger::OnTriggerEnter2D(Collider2D& other) {
    ++enters;
    Log::Info(name() + ": enter " + other.name());
    RunEvents::Emit("trigger_enter", {{"object", name()}, {"other", other.name()}, {"tag", other.tag()}});
}

void DemoTriggerLogger::OnTriggerExit2D(Collider2D& other) {
    ++exits;
    Log::Info(name() + ": exit " + other.name());
    RunEvents::Emit("trigger_exit", {{"object", name()}, {"other", other.name()}, {"tag", other.tag()}});
}

void DemoButtonTarget::OnPressed(int value) {
    ++presses;
    lastValue = value;
    RunEvents::Emit("button_pressed", {{"object", name()}, {"value", value}});
}

void DemoChainLine::LateUpdate() {
    auto* line = GetComponent<LineRenderer>();
    if (!line) return;
    std::vector<Vec3> points;
    // Both ends are optional; without a start the line begins at the first link. The points are
    // rebuilt each frame, so added or removed links need no further bookkeeping.
    if (start) points.push_back(start->position());
    for (Transform* link : transform()->children()) points.push_back(link->position());
    if (end) points.push_back(end->position());
    line->SetPositions(points);
}

}  // namespace snip
