// `Animator`: plays an AnimatorController on its object: one current state
// whose keyframed tracks pose the object and its children, parameters that game
// code sets (triggers, bools, ints, floats) and transitions between states on
// those parameters or when a state's clip has played to its exit time.
//
// Timing: the animator advances in LateUpdate, so a trigger set in Update, in a
// routine or a delayed task is taken in the same frame. Normal mode runs on
// scaled game time; UnscaledTime runs through pauses (dialogs at time scale 0).
// Transitions are instant. A trigger stays set until a transition uses it or
// ResetTrigger clears it. When the object is deactivated the animator goes back
// to its default state with its parameters at their defaults (it starts afresh
// when it is active again). A state sets only what its tracks key; other values
// keep what the last state left.
//
// Data: "controller" holds the controller inline (JSON, see AnimatorController.h
// and docs/animation.md) or "controllerName" names data/anim/NAME.json.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

enum class AnimatorUpdateMode { Normal, UnscaledTime };
template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr const char* names[] = {"Normal", "UnscaledTime"};
};

class Animator : public Behaviour {
    SNIP_COMPONENT(Animator)
public:
    /// Playback speed multiplier of every state (0 holds the clip; transitions on conditions still happen).
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    /// Uses `c` (null: none) and starts in its default state with default parameters.
    void SetController(AnimatorControllerRef c);
    const AnimatorController* controller() const { return controller_.get(); }
    /// The name it was loaded by ("" when inline or set by code).
    const std::string& controllerName() const { return controllerName_; }

    // Parameters. An unknown name logs a warning (once per name) and does nothing.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool HasParameter(const std::string& name) const;
    /// Whether a trigger is set and not yet used.
    bool IsTriggerSet(const std::string& name) const;

    // The current state (layer 0). "" and 0 without a controller.
    const std::string& GetCurrentStateName() const;
    bool IsInState(const std::string& stateName) const { return GetCurrentStateName() == stateName; }
    /// Clip time over clip length: 0 at entry, 1 at the clip's end; keeps growing in looping states.
    float GetCurrentStateNormalizedTime() const;
    /// Seconds of the current state's clip at speed 1.
    float GetCurrentClipLength() const;
    /// Seconds of a state's clip at speed 1 (0 for an unknown state), e.g. to wait for a hide animation.
    float GetClipLength(const std::string& stateName) const;
    /// Jumps to a state at once (at a normalised time) and poses the object; unknown names log a warning.
    void Play(const std::string& stateName, float normalizedTime = 0);

    /// Advances the state machine by `dt` seconds (before speeds), takes the transitions that
    /// hold and poses the object. LateUpdate calls it with the frame time of the update mode.
    void Step(float dt);

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    // For the registry: the raw controller JSON and the named controller.
    const Json& controllerJson() const;
    void SetControllerJson(const Json& j, ReadContext& ctx);
    void SetControllerName(const std::string& name);

private:
    void ResetToDefault();
    void Enter(int state, float time);
    bool TakeTransition();
    bool Holds(const AnimTransition& t) const;
    float Rate() const;
    float Normalized() const;
    void Pose(int state, float clipTime);
    int Param(const std::string& name, AnimParamType type) const;

    AnimatorControllerRef controller_;
    std::string controllerName_;
    std::shared_ptr<const Json> controllerJson_;  // null for a named controller or none
    int state_ = -1;
    float time_ = 0;  // seconds into the current state's clip (after speeds)
    std::vector<float> params_;
    std::unordered_map<uint64_t, Vec3> offsets_;  // positionOffset applied per object, to take it back
    mutable std::unordered_set<std::string> warned_;
};

void RegisterAnimTypes(Registry& r);

}  // namespace snip
