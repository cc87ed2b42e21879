// Swipes that cut a given rope: a short stroke square across one of its links,
// near the anchor where the rope barely moves while the candy swings, kept out of
// the HUD, banner and edge zones. Used by the checker's "cut everything at once"
// runs and by the solver's samples.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/app/InputScript.h"
#include "levelcheck/LevelSim.h"

namespace snip::check {

/// The ropes of a level, by chain holder name, in the order the links list them.
std::vector<std::string> RopeNames(const std::vector<LinkPose>& links);

/// A swipe across link `link` (1-based from the anchor; clamped to the rope) of `rope`
/// starting at `at` seconds, `length` units long, at `speed` units per second; offset
/// shifts the stroke's middle along its own line. Nothing when the rope has no link
/// in the zone where a finger may cut.
std::optional<Gesture> CutSwipe(const std::vector<LinkPose>& links, const std::string& rope, int link, double at,
                                double length = 0.9, double speed = 10.0, double offset = 0.0);

/// The link of `rope` the checker cuts by default: the second in the play zone.
int DefaultCutLink(const std::vector<LinkPose>& links, const std::string& rope);

}  // namespace snip::check
