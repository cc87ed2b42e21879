// `PrefKeys`: preference keys that several screens name directly, here the current
// level of each mode (kept in the scrambled preference store, see LevelController).
#pragma once

namespace snip {

struct PrefKeys {
    static constexpr const char* CURRENT_LEVEL = "current_level";
    static constexpr const char* CURRENT_LEVEL_TIME = "current_level_time";
};

}  // namespace snip
