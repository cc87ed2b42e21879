// The level solver: searches a 3-star script for a level that has none. It samples
// plans (an order of the ropes, a cut line across each and the times between cuts,
// taps on the level's tap targets), keeps the best few, improves their times by
// local search, and finally moves each action to the middle of the span of times
// at which it works. Every random choice comes from one generator seeded by
// --seed, and candidates are made before they are farmed out to the workers, so
// the result does not depend on the number of jobs.
#pragma once
#include <iosfwd>
#include <string>

#include "levelcheck/LevelCheck.h"

namespace snip::check {

struct SolveResult {
    bool found = false;
    std::string script;       // the input script text
    double winSeconds = -1;   // when its candy reaches the mouth
    double narrowest = 0;     // narrowest window of its actions, seconds each way
    bool passes = false;      // the whole level check passes with it
    int runs = 0;             // simulated runs
    int hung = 0;             // explored runs that did not end
};

/// How widely the search looks: plans sampled at random, and how many of the best of
/// them are improved and checked in turn.
struct SearchSize {
    int samples = 240;
    int keep = 6;
};

/// Searches; progress lines go to `log`.
SolveResult Solve(const LevelEntry& level, const CheckConfig& config, std::ostream& log, const SearchSize& size = {});

}  // namespace snip::check
