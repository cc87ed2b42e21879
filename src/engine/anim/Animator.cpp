/*
 * Runs one animation state machine per object: it keeps the current state, the clip time and the
 * parameter values, picks transitions and writes the sampled tracks to the object and its
 * children. LateUpdate calls Step, which takes transitions through TakeTransition and Holds, moves
 * time_ on at Rate and ends in Pose. The controller is read but not changed here; state_ indexes
 * its states and params_ runs parallel to its parameters, so a new controller must be followed by
 * ResetToDefault. Setters just store values, which the next Step looks at.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace snip {
namespace {
// The limit counts per pass, and Step makes two passes, so one step can take up to 16 transitions.
// A longer chain goes on in the next step.
constexpr int kMaxTransitionsPerStep = 8;  // guards against a ring of exit-time-0 states
// A lasting object, because GetCurrentStateName returns a reference and a temporary would be gone
// by the time the caller reads it.
const std::string kNoState;

const char* TypeWord(AnimParamType t) {
    switch (t) {
        case AnimParamType::Trigger:
            return "trigger";
        case AnimParamType::Bool:
            return "bool";
        case AnimParamType::Int:
            return "int";
        case AnimParamType::Float:
            return "float";
    }
    // Reached just for a value outside the enumerators, since each of them returns above.
    return "?";
}
}  // namespace

// ---------------------------------------------------------------- controller

void Animator::SetController(AnimatorControllerRef c) {
    // Must come before the reset, which reads the parameter defaults and the default state from
    // the new controller.
    controller_ = std::move(c);
    ResetToDefault();
    // An inactive animator is not posed here; OnEnable does it later.
    if (controller_ && isActiveAndEnabled()) Pose(state_, 0);
}

// Null stands for a named controller or none. SetControllerJson ignores null, so writing this
// value out and reading it back does not disturb a controller loaded by name.
const Json& Animator::controllerJson() const {
    static const Json none;
    return controllerJson_ ? *controllerJson_ : none;
}

// Accepts three forms: null changes nothing, a string is taken as a controller name, and anything
// else is parsed as an inline controller.
void Animator::SetControllerJson(const Json& j, ReadContext& ctx) {
    if (j.is_null()) return;
    if (j.is_string()) {
        SetControllerName(j.get<std::string>());
        return;
    }
    // The raw JSON is kept beside the parsed controller so that the registry can write it out
    // again. The name is cleared with it, as a controller has one source or the other.
    controllerJson_ = std::make_shared<const Json>(j);
    controllerName_.clear();
    SetController(AnimatorController::Read(gameObject() ? gameObject()->name() : "inline", j, ctx));
}

void Animator::SetControllerName(const std::string& name) {
    // An inline controller is written with an empty name, so reading that name back must leave the
    // inline one in place.
    if (name.empty()) return;
    controllerName_ = name;
    controllerJson_.reset();
    SetController(AnimatorControllers::Get(name));
}

// Rebuilds params_ in the order of the controller's parameters, which lets one index serve both
// lists. offsets_ is left alone on purpose: the next Pose still needs it to take back offsets
// already added to positions.
void Animator::ResetToDefault() {
    params_.clear();
    state_ = -1;
    time_ = 0;
    if (!controller_) return;
    for (auto& p : controller_->parameters) params_.push_back(p.defaultValue);
    state_ = controller_->defaultState;
}

// ---------------------------------------------------------------- parameters

int Animator::Param(const std::string& name, AnimParamType type) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    // A parameter of another type counts as missing, so SetBool on an int parameter warns and
    // changes nothing.
    if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == type) return i;
    // insert reports true for a new name only, which limits the warning to the first miss. warned_
    // is mutable because the const getters come through here too.
    if (warned_.insert(name).second) {
        std::string who = gameObject() ? gameObject()->name() : "?";
        Log::Warning("Animator on '" + who + "' has no " + TypeWord(type) + " parameter '" + name + "'");
    }
    return -1;
}

// Stored as 1 until a transition uses it, so setting it twice before the next Step still gives one
// transition.
void Animator::SetTrigger(const std::string& name) {
    if (int i = Param(name, AnimParamType::Trigger); i >= 0) params_[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = Param(name, AnimParamType::Trigger); i >= 0) params_[static_cast<size_t>(i)] = 0;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    int i = Param(name, AnimParamType::Trigger);
    return i >= 0 && params_[static_cast<size_t>(i)] != 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Param(name, AnimParamType::Bool); i >= 0) params_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    int i = Param(name, AnimParamType::Bool);
    return i >= 0 && params_[static_cast<size_t>(i)] != 0;
}
// All parameter types share one float list. Whole numbers are exact up to 16,777,216; above that,
// neighbouring ints can become the same float.
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Param(name, AnimParamType::Int); i >= 0) params_[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
    int i = Param(name, AnimParamType::Int);
    return i >= 0 ? static_cast<int>(params_[static_cast<size_t>(i)]) : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Param(name, AnimParamType::Float); i >= 0) params_[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(const std::string& name) const {
    int i = Param(name, AnimParamType::Float);
    return i >= 0 ? params_[static_cast<size_t>(i)] : 0.0f;
}
// Matches a name of any type and logs nothing, so it can be used to probe before a setter.
bool Animator::HasParameter(const std::string& name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- state

const std::string& Animator::GetCurrentStateName() const {
    return controller_ && state_ >= 0 ? controller_->states[static_cast<size_t>(state_)].name : kNoState;
}

float Animator::GetCurrentClipLength() const {
    return controller_ && state_ >= 0 ? controller_->states[static_cast<size_t>(state_)].length : 0.0f;
}

float Animator::GetClipLength(const std::string& stateName) const {
    int s = controller_ ? controller_->FindState(stateName) : -1;
    return s >= 0 ? controller_->states[static_cast<size_t>(s)].length : 0.0f;
}

// time_ is not wrapped in loops: 1.25 s into a 0.5 s clip gives 2.5. A clip of length 0 counts as
// finished (1), so an exit time of up to 1 holds at once.
float Animator::Normalized() const {
    float len = GetCurrentClipLength();
    return len > 0 ? time_ / len : 1.0f;
}

// The check matters because Normalized alone would answer 1, not 0, without a state.
float Animator::GetCurrentStateNormalizedTime() const { return controller_ && state_ >= 0 ? Normalized() : 0.0f; }

// Clip seconds per second of frame time: an animator speed of 2 and a state speed of 0.5 give 1.
float Animator::Rate() const {
    return controller_ && state_ >= 0 ? speed * controller_->states[static_cast<size_t>(state_)].speed : 0.0f;
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) {
        // The "state:" prefix keeps these entries apart from parameter names, which go into the
        // same set bare.
        if (warned_.insert("state:" + stateName).second)
            Log::Warning("Animator on '" + (gameObject() ? gameObject()->name() : std::string("?")) +
                         "' has no state '" + stateName + "'");
        return;
    }
    // Turns the normalised time into clip seconds: 0.5 of a 0.8 s clip starts at 0.4 s.
    Enter(s, normalizedTime * controller_->states[static_cast<size_t>(s)].length);
    if (isActiveAndEnabled()) Pose(state_, time_);
}

// Changes the bookkeeping alone; posing is left to the caller.
void Animator::Enter(int state, float time) {
    state_ = state;
    time_ = std::max(time, 0.0f);
}

// ---------------------------------------------------------------- stepping

bool Animator::Holds(const AnimTransition& t) const {
    // The small tolerance lets a sum of frame times that lands just short count as reached: with
    // an exit time of 1, a value of 0.999995 passes.
    if (t.hasExitTime && Normalized() < t.exitTime - 1e-5f) return false;
    // All conditions must hold. With an empty list the exit time alone decides.
    for (auto& c : t.conditions) {
        float v = params_[static_cast<size_t>(c.param)];
        bool ok = false;
        switch (c.op) {
            case AnimCompare::IsSet:
                ok = v != 0;
                break;
            case AnimCompare::Equal:
                // An exact float comparison, which suits bools and ints; a float parameter has to
                // match to the last bit.
                ok = v == c.value;
                break;
            case AnimCompare::NotEqual:
                ok = v != c.value;
                break;
            case AnimCompare::Greater:
                ok = v > c.value;
                break;
            case AnimCompare::Less:
                ok = v < c.value;
                break;
            case AnimCompare::GreaterOrEqual:
                ok = v >= c.value;
                break;
            case AnimCompare::LessOrEqual:
                ok = v <= c.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TakeTransition() {
    // The first match in the controller's list wins, so the order of transitions is their
    // priority.
    const AnimTransition* take = nullptr;
    // Transitions from any state are looked at first, then those of the current state.
    for (auto& t : controller_->transitions)
        if (t.from < 0 && (t.canTransitionToSelf || t.to != state_) && Holds(t)) {
            take = &t;
            break;
        }
    if (!take)
        for (auto& t : controller_->transitions)
            if (t.from == state_ && Holds(t)) {
                take = &t;
                break;
            }
    if (!take) return false;

    // Uses up the triggers this transition names and leaves other set triggers waiting. Bools and
    // numbers keep their values.
    for (auto& c : take->conditions)
        if (controller_->parameters[static_cast<size_t>(c.param)].type == AnimParamType::Trigger)
            params_[static_cast<size_t>(c.param)] = 0;

    // Time past the exit point goes on in the next state, so exit times add up exactly.
    float carry = 0;
    // The old state and its rate are read before Enter, because Rate follows state_.
    const AnimState& from = controller_->states[static_cast<size_t>(state_)];
    float rate = Rate();
    if (take->hasExitTime && from.length > 0 && rate > 0) {
        // With a 2 s clip, exit time 0.5, time_ 1.2 and rate 2, the exit lies at 1.0 and the carry
        // is 0.1 s of frame time. A next state at rate 0.5 then starts at 0.05.
        float exitClip = take->exitTime * from.length;
        carry = (time_ - exitClip) / rate;  // seconds of frame time
        Pose(state_, exitClip);             // leave the clip exactly at its exit pose
    }
    Enter(take->to, 0);
    // Rate now gives the new state's speed. The clamp covers a slightly negative carry, which the
    // tolerance in Holds allows.
    time_ = std::max(0.0f, carry * Rate());
    return true;
}

void Animator::Step(float dt) {
    if (!controller_ || state_ < 0) return;
    // Conditions that came true since the last step are taken before time moves on.
    for (int i = 0; i < kMaxTransitionsPerStep && TakeTransition(); ++i) {
    }
    // A negative speed runs the clip backwards and stops at 0.
    time_ = std::max(0.0f, time_ + dt * Rate());
    // The second pass catches exit times that this step's time has just reached, so they are not a
    // frame late.
    for (int i = 0; i < kMaxTransitionsPerStep && TakeTransition(); ++i) {
    }
    if (state_ >= 0) Pose(state_, time_);
}

void Animator::LateUpdate() {
    Step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

// Poses at once, without waiting for the next LateUpdate to replace whatever pose the object was
// left in.
void Animator::OnEnable() {
    if (controller_ && state_ >= 0) Pose(state_, time_);
}

// Resets without posing. Parameters set while the object is inactive are kept, as OnEnable does
// not reset them.
void Animator::OnDisable() { ResetToDefault(); }

void Animator::Pose(int state, float time) {
    if (!controller_ || state < 0) return;
    const AnimState& st = controller_->states[static_cast<size_t>(state)];
    float clip = 0;
    // At time 5 a 2 s clip is sampled at 1 when it loops and at 2, its end, when it does not.
    if (st.length > 0) clip = st.loop ? std::fmod(time, st.length) : std::min(time, st.length);
    for (const AnimTrack& tr : st.tracks) {
        GameObject* target = gameObject();
        if (!tr.path.empty()) {
            Transform* t = transform()->Find(tr.path);
            if (!t) {
                // Other tracks still play. The child is looked up on every pose, so one added
                // later is found.
                if (warned_.insert("path:" + tr.path).second)
                    Log::Warning("Animator on '" + gameObject()->name() + "' finds no child '" + tr.path + "'");
                continue;
            }
            target = t->gameObject();
        }
        AnimValue v = tr.Sample(clip);
        if (tr.apply) {
            tr.apply(*target, v);
        } else {  // positionOffset: take back what was added last time, add the new offset
            // A first use creates a zero offset, so nothing is taken back then.
            Vec3& applied = offsets_[target->instanceId()];
            Vec3 off = v.vec3(Vec3{});
            Transform* t = target->transform();
            // Works on the position as it is now, so movement by game code survives: at x 12 with
            // 2 applied, a new offset of 3 gives 13.
            t->SetLocalPosition(t->localPosition() - applied + off);
            applied = off;
        }
        if (!alive() || state_ != state) break;  // a track deactivated or destroyed us
    }
}

// ---------------------------------------------------------------- registration

void RegisterAnimTypes(Registry& r) {
    auto b = r.Add<Animator>().Field("speed", &Animator::speed).Field("updateMode", &Animator::updateMode);
    TypeInfo& info = b.info();
    // Adds the field once, even if the type info already has it from an earlier call. It is added
    // by hand because reading and writing go through methods, not a plain member.
    if (!info.FindField("controller"))
        info.fields.push_back(FieldInfo{
            "controller", "an animator controller object (or a controller name)",
            [](Component& c, const Json& j, ReadContext& ctx) { static_cast<Animator&>(c).SetControllerJson(j, ctx); },
            [](const Component& c, WriteContext&) { return static_cast<const Animator&>(c).controllerJson(); }});
    if (!info.FindField("controllerName"))
        info.fields.push_back(FieldInfo{
            "controllerName", "the name of a controller in data/anim",
            [](Component& c, const Json& j, ReadContext& ctx) {
                std::string name;
                Codec<std::string>::Read(j, name, ctx);
                // A missing or malformed controller file raises LoadError with that file's path;
                // passing it on through ctx ties it to the component data that named the
                // controller.
                try {
                    static_cast<Animator&>(c).SetControllerName(name);
                } catch (const LoadError& e) {
                    ctx.FailMessage(std::string("animator controller \"") + name + "\" not loaded: " + e.what());
                }
            },
            [](const Component& c, WriteContext&) { return Json(static_cast<const Animator&>(c).controllerName()); }});
}

}  // namespace snip
