// Behaviours of the engine's sample scenes (the "Demo" sandbox): they report
// what happens as run events so a headless run shows the stack at work.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

/// Reports trigger contacts of its object's colliders.
class DemoTriggerLogger : public Behaviour {
    SNIP_COMPONENT(DemoTriggerLogger)
public:
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    int enters = 0;
    int exits = 0;
};

/// A target for a button bound in the data.
class DemoButtonTarget : public Behaviour {
    SNIP_COMPONENT(DemoButtonTarget)
public:
    void OnPressed(int value);
    int presses = 0;
    int lastValue = 0;
};

/// Draws its object's LineRenderer through the anchor, every child (the chain's
/// links, in order) and the end object, each frame.
class DemoChainLine : public Behaviour {
    SNIP_COMPONENT(DemoChainLine)
public:
    Ref<Transform> start;
    Ref<Transform> end;
    void LateUpdate() override;
};

void RegisterSampleTypes(Registry& r);

}  // namespace snip
