// `AnimatorController`: the state machine an Animator plays, read from JSON
// (inline in a scene as the Animator's "controller" field, or a named file
// data/anim/NAME.json). Immutable once read and shared by every Animator that
// uses it. The format is described in docs/animation.md; in short:
//
//   {
//     "parameters": {"show": "trigger", "open": {"type": "bool", "default": false},
//                    "count": "int", "level": "float"},
//     "defaultState": "Hidden",                      // else the first state
//     "states": [
//       {"name": "Hidden", "length": 0, "tracks": [{"property": "scale", "keys": [[0, [0, 0]]]}]},
//       {"name": "Show", "length": 0.3, "loop": false, "speed": 1,
//        "tracks": [{"property": "scale", "keys": [[0, [0, 0]], [0.2, [1.1, 1.1]], [0.3, [1, 1]]]},
//                   {"path": "Glow", "property": "active", "keys": [[0, true]]}]},
//       {"name": "Idle", "length": 2, "loop": true}
//     ],
//     "transitions": [
//       {"from": "Hidden", "to": "Show", "trigger": "show"},
//       {"from": "Show", "to": "Idle", "exitTime": 1},
//       {"from": "*", "to": "Hidden", "conditions": [{"param": "count", "op": "<", "value": 1}]}
//     ]
//   }
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimProperties.h"
#include "engine/data/CodecFwd.h"

namespace snip {

enum class AnimParamType { Trigger, Bool, Int, Float };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Trigger;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

enum class AnimCompare { IsSet, Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };

struct AnimCondition {
    int param = 0;  // index into parameters
    AnimCompare op = AnimCompare::IsSet;
    float value = 0;
};

struct AnimKey {
    float time = 0;  // seconds into the clip
    AnimValue value;
};

struct AnimTrack {
    std::string path;  // child path from the Animator's object ("" = the object itself)
    std::string property;
    AnimValueKind kind = AnimValueKind::Number;
    AnimProperties::Apply apply;  // null for "positionOffset" (the Animator applies it)
    std::vector<AnimKey> keys;    // sorted by time
    /// The value at `t` seconds: held before the first and after the last key.
    AnimValue Sample(float t) const;
};

struct AnimState {
    std::string name;
    float length = 0;  // seconds of the clip at speed 1
    bool loop = false;
    float speed = 1;
    std::vector<AnimTrack> tracks;
};

struct AnimTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;                // normalised time of the source state
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimParam> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // in the order listed: the first that holds is taken
    int defaultState = 0;

    int FindState(const std::string& stateName) const;
    int FindParameter(const std::string& paramName) const;

    /// Reads a controller; bad content throws LoadError at the context's path.
    static std::shared_ptr<const AnimatorController> Read(const std::string& name, const Json& j, ReadContext& ctx);
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

/// Named controllers: data/anim/NAME.json, read on first use and kept.
class AnimatorControllers {
public:
    /// Where named controllers are read from (default "data/anim").
    static void SetDirectory(const std::string& dir);
    /// The controller of that name; throws LoadError when the file is missing or bad.
    static AnimatorControllerRef Get(const std::string& name);
    /// Makes a controller known under `name` without a file (tests, tools).
    static AnimatorControllerRef Define(const std::string& name, const Json& j);
    static void Clear();
};

}  // namespace snip
