// `Blower`: an air pump in the level. Each press blows a short gust: the wind
// area's force is on from the press until 0.2 seconds after the most recent
// press, so quick presses extend the gust. A press also runs the blow
// animation, plays the pump sound and puffs at the nozzle. Unlike a bubble it
// leaves the cutter on, so a swipe that starts on a blower can cut.
//
// What the level data gives it: `effector`, the area effector of the wind
// (force magnitude 0 between gusts; its region and direction are data), an
// animation controller with the trigger "Blow" and a `UIEvent` on the blower or
// below it, whose collider is the tap area.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace snip {

class AreaEffector2D;
class Registry;
class UIEvent;

class Blower : public Behaviour {
    SNIP_COMPONENT(Blower)
public:
    /// Seconds of game time a gust lasts after the most recent press.
    static constexpr float kGustTime = 0.2f;
    /// The puff appears this far along the blower's right axis (world units, whatever its scale) ...
    static constexpr float kPuffDistance = 0.65f;
    /// ... and is removed this many seconds later.
    static constexpr float kPuffLifetime = 0.3f;

    /// The wind area (level data).
    Ref<AreaEffector2D> effector;
    /// The wind's force during a gust, newtons.
    float forceMagnitude = 10;

    /// Runs one press: animation, wind on, end of gust scheduled, sound, puff.
    void Press();
    /// Ends the gust of press `id` 0.2 seconds of game time from now, unless a later press came.
    void ResetEffector(double id);

    /// The token of the most recent press: its wall-clock time, seconds since 1970.
    double currentID() const { return currentID_; }

    void Start() override;
    void OnMouseDown() override;
    void OnDestroy() override;

private:
    Ref<UIEvent> relay_;
    double currentID_ = 0;
    int pressFrame_ = -1;  // one press per frame, however many routes it comes by
};

void RegisterBlowerType(Registry& r);

}  // namespace snip
