/*
 * Passes a behaviour's switch and routines on to its object's scene. SetEnabled without an object
 * just stores the flag; the routine calls need the behaviour to be attached.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace snip {

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject()) gameObject()->scene()->BehaviourEnabledChanged(*this);
}

RoutineId Behaviour::StartRoutine(Routine r) { return gameObject()->scene()->StartRoutine(*this, std::move(r)); }
void Behaviour::StopRoutine(RoutineId id) { gameObject()->scene()->StopRoutine(id); }
void Behaviour::StopAllRoutines() { gameObject()->scene()->StopRoutines(*this); }

}  // namespace snip
