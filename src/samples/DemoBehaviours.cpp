#include "samples/DemoBehaviours.h"

#include "engine/app/RunEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider2D.h"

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

void RegisterSampleTypes(Registry& r) {
    r.Add<DemoTriggerLogger>();
    r.Add<DemoButtonTarget>().Method("OnPressed", &DemoButtonTarget::OnPressed);
}

}  // namespace snip
