#include "objects/LightningRegion.h"

#include "engine/core/GameObject.h"
#include "engine/core/TimeClock.h"
#include "engine/core/Transform.h"

namespace snip {

void LightningRegion::Start() {
    StartRoutine(Repeat());
    UpdateUI();
}

Routine LightningRegion::Repeat() {
    // Each switch is due at a whole number of periods from the start, so waits
    // that end on a frame boundary do not add up over a long level.
    const double start = TimeClock::scaled;
    for (long k = 1;; ++k) {
        double due = start + static_cast<double>(activeTime) * static_cast<double>(k);
        co_await WaitSeconds{static_cast<float>(due - TimeClock::scaled)};
        Switch();
    }
}

void LightningRegion::Switch() {
    isOn = !isOn;
    UpdateUI();
}

void LightningRegion::UpdateUI() {
    // A region without a child is level data without its lightning: GetChild reports it.
    GameObject* lightning = transform()->GetChild(0)->gameObject();
    lightning->SetActive(isOn);
}

}  // namespace snip
