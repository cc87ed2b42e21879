// Tweens: an object's position, scale, rotation or a renderer's colour moved to
// a value over a time with an easing curve, optionally looping or ping-ponging,
// plus smooth-follow toward a point. Game code starts them through `Tween`;
// the scene's `TweenSystem` advances them once per frame after Update.
//
//   Tween::MoveTo(go, target, 0.12f);                                  // ease-out sine, world space
//   Tween::MoveToAtSpeed(go, b, 0.7f, {.ease = EaseType::Linear, .loop = LoopType::PingPong});
//   Tween::ScaleTo(go, {0.8f, 0.8f, 0.8f}, 0.12f, {.onComplete = [this] { Eat(); }, .caller = this});
//
// Rules:
// - A tween belongs to its object: when the object is destroyed the tween is
//   dropped silently (no callback); while the object is inactive it is paused and
//   resumes where it stood when the object is active again.
// - Tweens run on scaled game time and stand still at time scale 0, unless
//   `unscaled` is set (interface motion during a pause).
// - One tween per channel (position, scale, rotation, colour) per object: a tween
//   that starts (after its delay) replaces a running one of the same channel,
//   whose callback then never runs. Value tweens never conflict.
// - `onComplete` runs once, after the final value has been applied, through the
//   dispatcher (an exception is logged, not propagated). Looping tweens never
//   complete; they run until stopped, calling `onCycle` at the end of each cycle.
// - Start values are read when the tween starts, i.e. after its delay.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/tween/Easing.h"

namespace snip {

class Application;
class SpriteRenderer;

enum class LoopType { None, Loop, PingPong };
template <>
struct EnumNames<LoopType> {
    static constexpr const char* names[] = {"none", "loop", "pingPong"};
};

using TweenId = uint64_t;

struct TweenOptions {
    EaseType ease = EaseType::EaseOutSine;
    /// Seconds to wait before starting.
    float delay = 0;
    LoopType loop = LoopType::None;
    /// Move and rotate in the parent's space instead of the world's.
    bool local = false;
    /// Run on unscaled time, through pauses.
    bool unscaled = false;
    /// After the final value is applied (never for looping tweens).
    std::function<void()> onComplete = nullptr;
    /// Looping tweens: at the end of every cycle.
    std::function<void()> onCycle = nullptr;
    /// The behaviour that started the tween (optional, recommended when the callbacks use it):
    /// named in the error log when a callback throws, and the tween is dropped silently
    /// when it is destroyed, so a callback never reaches a destroyed behaviour.
    Ref<Component> caller = nullptr;
};

/// The per-scene list of running tweens.
class TweenSystem : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;
    static TweenSystem& Of(Scene& scene) { return scene.System<TweenSystem>(); }

    /// Advances every tween by one frame: `scaledDt` seconds of game time (and the
    /// frame's unscaled time for unscaled tweens).
    void Advance(float scaledDt);
    void Advance(float scaledDt, float unscaledDt);

    size_t count() const;
    void OnSceneCleared() override;

private:
    friend class Tween;
    struct Entry;
    /// A new running tween of `obj` with its options (kind and values are the caller's).
    Entry& Add(GameObject* obj, TweenOptions o);
    Entry* FindFollow(const GameObject* obj);
    void Start(Entry& e);
    void Apply(Entry& e, float eased);
    void Finish(Entry& e);
    void StepFollow(Entry& e, float dt);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    TweenId nextId_ = 1;
    int depth_ = 0;
};

/// Starting and stopping tweens. Every function takes the object the tween moves
/// (throws NullReferenceError for a null or destroyed one) and returns an id for Stop.
class Tween {
public:
    /// To a position (world units) in `time` seconds.
    static TweenId MoveTo(GameObject* obj, Vec3 target, float time, TweenOptions o = {});
    /// As above, keeping the object's z.
    static TweenId MoveTo(GameObject* obj, Vec2 target, float time, TweenOptions o = {});
    /// To a position at `speed` world units per second: the time is the distance at the start divided by it.
    static TweenId MoveToAtSpeed(GameObject* obj, Vec3 target, float speed, TweenOptions o = {});
    /// By an offset from where the object is when the tween starts.
    static TweenId MoveBy(GameObject* obj, Vec3 delta, float time, TweenOptions o = {});
    /// To a local scale.
    static TweenId ScaleTo(GameObject* obj, Vec3 scale, float time, TweenOptions o = {});
    /// To a rotation in degrees (world, or local with `local`); no wrapping: 0 to 270 turns 270 degrees.
    static TweenId RotateTo(GameObject* obj, float degrees, float time, TweenOptions o = {});
    static TweenId RotateBy(GameObject* obj, float degrees, float time, TweenOptions o = {});
    /// A sprite renderer's colour, or only its alpha.
    static TweenId ColorTo(SpriteRenderer* r, Color target, float time, TweenOptions o = {});
    static TweenId AlphaTo(SpriteRenderer* r, float alpha, float time, TweenOptions o = {});
    /// Any number: `setter` receives the value every frame; bound to `owner`'s life.
    static TweenId ValueTo(GameObject* owner, float from, float to, float time, std::function<void(float)> setter,
                           TweenOptions o = {});
    /// Follows a point with a critically damped approach taking about `smoothTime` seconds,
    /// every frame until stopped. Calling it again (e.g. every frame with a new point)
    /// updates the one follow of that object and keeps its velocity.
    static TweenId SmoothFollow(GameObject* obj, Vec3 target, float smoothTime, TweenOptions o = {});
    /// Follows another object's position (the follow ends silently when the target is destroyed).
    static TweenId SmoothFollow(GameObject* obj, Ref<Transform> target, float smoothTime, TweenOptions o = {});

    static void Stop(TweenId id);
    /// Drops every tween of the object (including delayed ones and its follow); no callbacks run.
    static void StopAll(GameObject* obj);
    static bool IsTweening(const GameObject* obj);
};

/// Adds the tween step to the application's after-update hooks.
void InstallTweens(Application& app);

}  // namespace snip
