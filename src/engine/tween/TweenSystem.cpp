/*
 * Runs the timed changes of a scene's objects. A Tween function checks its object, adds an entry
 * to the scene's TweenSystem and fills in the targets; the hook set by InstallTweens then calls
 * Advance after each update. Advance counts down the delay, lets Start read the starting values,
 * writes eased values through Apply and ends the entry through Finish. Follows skip the clock and
 * are stepped by StepFollow. Ended entries are only marked dead; Compact erases them once no
 * Advance is running, because callbacks may add or stop tweens in the middle of the loop.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace snip {
namespace {
enum class Kind { Move, Scale, Rotate, Color, Alpha, Value, Follow };
// What a tween writes to. Two tweens on one object compete when their channels match, so a follow
// and a move replace each other, as do a colour and an alpha tween; None never competes.
enum class Channel { Position, Scale, Rotation, Color, None };

Channel ChannelOf(Kind k) {
    switch (k) {
        case Kind::Move:
        case Kind::Follow:
            return Channel::Position;
        case Kind::Scale:
            return Channel::Scale;
        case Kind::Rotate:
            return Channel::Rotation;
        case Kind::Color:
        case Kind::Alpha:
            return Channel::Color;
        case Kind::Value:
            return Channel::None;
    }
    return Channel::None;
}

// A tween whose clock is within this of its end has reached it (frame times add up inexactly).
constexpr double kEndSlack = 1e-5;
}  // namespace

// One tween. Entries are held by unique_ptr, so a reference to one stays valid when a callback
// adds tweens and the list reallocates.
struct TweenSystem::Entry {
    TweenId id = 0;
    Kind kind = Kind::Move;
    Ref<GameObject> object;
    Ref<SpriteRenderer> renderer;  // colour tweens
    TweenOptions opts;

    // Targets, as given; `from` is read at the start.
    Vec3 to, delta, from;
    bool relative = false;  // MoveBy / RotateBy: to = from + delta
    Color colorTo, colorFrom;
    float valueFrom = 0, valueTo = 0;
    std::function<void(float)> setter;
    float speed = 0;  // > 0: duration = distance / speed at the start

    // Follow.
    Ref<Transform> followTarget;
    // Tells a follow of a fixed point from one whose target transform has gone; followTarget is
    // null in both cases.
    bool followsTransform = false;
    float smoothTime = 0.1f;
    Vec3 velocity;

    bool hasCaller = false;  // a caller was named: the tween dies with it

    float duration = 0;
    double clock = 0;  // seconds since created (before the start) or since the cycle began
    bool started = false;
    bool dead = false;
    bool forward = true;  // ping-pong direction
};

TweenSystem::TweenSystem(Scene&) {}
// Defined here because destroying the entries needs the complete Entry type.
TweenSystem::~TweenSystem() = default;

// Counts delayed and paused tweens too, but not dead ones still waiting to be erased.
size_t TweenSystem::count() const {
    size_t n = 0;
    for (auto& e : entries_) n += !e->dead && e->object;
    return n;
}

void TweenSystem::OnSceneCleared() {
    for (auto& e : entries_)
        if (!e->object) e->dead = true;
    Compact();
}

// The entry starts with default targets and no start values; the calling function must set its
// kind and targets before Start or Advance sees it.
TweenSystem::Entry& TweenSystem::Add(GameObject* obj, TweenOptions o) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->object = Ref<GameObject>(obj);
    e->opts = std::move(o);
    // Recorded now because later a caller that has died could not be told from one that was never
    // named.
    e->hasCaller = static_cast<bool>(e->opts.caller);
    entries_.push_back(std::move(e));
    return *entries_.back();
}

TweenSystem::Entry* TweenSystem::FindFollow(const GameObject* obj) {
    for (auto& e : entries_)
        if (!e->dead && e->kind == Kind::Follow && e->object.get() == obj) return e.get();
    return nullptr;
}

// Runs once, when the delay is over. Reading the start values here and not at creation lets a
// delayed tween continue from wherever the object is by then.
void TweenSystem::Start(Entry& e) {
    e.started = true;
    // Replace a running tween of the same channel on the same object.
    Channel ch = ChannelOf(e.kind);
    // Only started tweens are replaced, so a delayed move queued behind a running one survives and
    // takes over at its own start. The replaced tween ends without its onComplete.
    if (ch != Channel::None)
        for (auto& other : entries_)
            if (other.get() != &e && !other->dead && other->started && other->object == e.object &&
                ChannelOf(other->kind) == ch)
                other->dead = true;

    Transform* t = e.object->transform();
    switch (e.kind) {
        case Kind::Move:
            e.from = e.opts.local ? t->localPosition() : t->position();
            if (e.relative) e.to = e.from + e.delta;
            // A distance of 10 at speed 4 takes 2.5 seconds; a distance of 0 gives duration 0 and
            // the tween ends in the same frame.
            if (e.speed > 0) e.duration = Vec3::Distance(e.from, e.to) / e.speed;
            break;
        case Kind::Scale:
            e.from = t->localScale();
            break;
        case Kind::Rotate:
            e.from.x = e.opts.local ? t->localRotation() : t->rotation();
            if (e.relative) e.to.x = e.from.x + e.delta.x;
            break;
        case Kind::Color:
        case Kind::Alpha:
            e.colorFrom = e.renderer->color;
            // Only the target alpha was given, so the other channels are filled from the current
            // colour. The whole colour is written each frame, so changes made to it elsewhere
            // during the fade are overwritten.
            if (e.kind == Kind::Alpha) {
                float a = e.colorTo.a;
                e.colorTo = e.colorFrom;
                e.colorTo.a = a;
            }
            break;
        case Kind::Value:
        case Kind::Follow:
            break;
    }
    // With a duration of 0 the cycle loop in Advance would subtract nothing and never end.
    if (e.opts.loop != LoopType::None) e.duration = std::max(e.duration, 1e-3f);  // a cycle must take time
}

// k can leave 0..1 on overshooting curves, and positions then run past the end: from 2 to 6 with k
// = 1.1 gives 6.4.
void TweenSystem::Apply(Entry& e, float k) {
    Transform* t = e.object->transform();
    switch (e.kind) {
        case Kind::Move: {
            Vec3 p = e.from + (e.to - e.from) * k;
            if (e.opts.local)
                t->SetLocalPosition(p);
            else
                t->SetPosition(p);
            break;
        }
        case Kind::Scale:
            t->SetLocalScale(e.from + (e.to - e.from) * k);
            break;
        case Kind::Rotate: {
            // Degrees are blended as plain numbers, not by the shortest way round: a start of 350
            // and a target of 10 turn back through 340 degrees.
            float r = e.from.x + (e.to.x - e.from.x) * k;
            if (e.opts.local)
                t->SetLocalRotation(r);
            else
                t->SetRotation(r);
            break;
        }
        case Kind::Color:
        case Kind::Alpha:
            e.renderer->color = Color::Lerp(e.colorFrom, e.colorTo, k);
            break;
        case Kind::Value:
            e.setter(e.valueFrom + (e.valueTo - e.valueFrom) * k);
            break;
        case Kind::Follow:
            break;
    }
}

void TweenSystem::Finish(Entry& e) {
    // Marked dead before the callback runs, so the callback already sees this tween as over, for
    // example through IsTweening.
    e.dead = true;
    if (!e.opts.onComplete) return;
    Component* who = e.opts.caller.get();
    if (!who && e.object) who = e.object->transform();
    auto fn = std::move(e.opts.onComplete);
    Dispatch(who, "tween onComplete", fn);
}

// Works in world space whatever opts.local says. A follow of a fixed point does not end on
// arrival; it lasts until it is stopped, replaced or its object or caller goes.
void TweenSystem::StepFollow(Entry& e, float dt) {
    Vec3 target = e.to;
    if (e.followsTransform) {
        Transform* ft = e.followTarget.get();
        if (!ft) {
            e.dead = true;
            return;
        }
        target = ft->position();
    }
    Transform* t = e.object->transform();
    if (dt <= 0) return;
    t->SetPosition(SmoothDamp(t->position(), target, e.velocity, e.smoothTime, dt));
}

void TweenSystem::Advance(float scaledDt) { Advance(scaledDt, Time::unscaledDeltaTime); }

void TweenSystem::Advance(float scaledDt, float unscaledDt) {
    // While this is above zero Compact does nothing, so a callback that calls StopAll cannot free
    // the entry the loop is working on.
    ++depth_;
    size_t n = entries_.size();  // tweens started by callbacks begin next frame
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.dead) continue;
        GameObject* go = e.object.get();
        if (!go || ((e.kind == Kind::Color || e.kind == Kind::Alpha) && !e.renderer) ||
            (e.hasCaller && !e.opts.caller)) {
            e.dead = true;  // its object (or the behaviour that started it) is gone: dropped without a callback
            continue;
        }
        // Checked before the clock moves, so the delay stands still as well.
        if (!go->activeInHierarchy()) continue;  // paused while inactive
        float dt = e.opts.unscaled ? unscaledDt : scaledDt;
        if (e.kind == Kind::Follow) {
            StepFollow(e, dt);
            continue;
        }
        e.clock += std::max(dt, 0.0f);
        if (!e.started) {
            if (e.clock + kEndSlack < e.opts.delay) continue;
            // Time beyond the delay counts toward the first cycle: a delay of 0.5 passed at 0.513
            // starts the tween 0.013 seconds in.
            e.clock = std::max(0.0, e.clock - e.opts.delay);
            Start(e);
        }
        // Whole cycles that ended this frame.
        bool done = false;
        // A long frame can end several cycles. With duration 0.1 and clock 0.25 a looping tween
        // passes twice, calls onCycle twice and keeps 0.05; a ping-pong then runs forward again.
        while (e.clock + kEndSlack >= e.duration) {
            if (e.opts.loop == LoopType::None) {
                // Writes the exact end value whatever the frame length; for Punch that is the
                // start value.
                Apply(e, Ease(e.opts.ease, 1));
                done = true;
                break;
            }
            e.clock = std::max(0.0, e.clock - e.duration);
            if (e.opts.loop == LoopType::PingPong) e.forward = !e.forward;
            if (e.opts.onCycle) {
                Component* who = e.opts.caller.get() ? e.opts.caller.get() : go->transform();
                Dispatch(who, "tween onCycle", e.opts.onCycle);
                // The callback may have stopped this tween or destroyed its object, so no further
                // cycle is counted and nothing more is written.
                if (e.dead || !e.object) break;
            }
        }
        if (done) {
            Finish(e);
            continue;
        }
        if (e.dead || !e.object) continue;
        // The duration is above zero here: a one-shot of length 0 has finished in the loop, and
        // looping tweens have a minimum length.
        float p = static_cast<float>(e.clock / e.duration);
        // The way back retraces the same curve: a quarter into it, the value is the one at 0.75
        // going forward.
        Apply(e, Ease(e.opts.ease, e.forward ? p : 1 - p));
    }
    --depth_;
    Compact();
}

void TweenSystem::Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead || !e->object; });
}

// ---------------------------------------------------------------- Tween

namespace {
GameObject* Checked(GameObject* obj, const char* what) {
    if (!obj || !obj->alive()) throw NullReferenceError(std::string("Tween.") + what + ": the object is null");
    if (!obj->scene()) throw NullReferenceError(std::string("Tween.") + what + ": the object has no scene");
    return obj;
}
}  // namespace

// A negative time counts as 0, which puts the object on the target in the first Advance after the
// delay.
TweenId Tween::MoveTo(GameObject* obj, Vec3 target, float time, TweenOptions o) {
    auto& e = TweenSystem::Of(*Checked(obj, "MoveTo")->scene()).Add(obj, std::move(o));
    e.kind = Kind::Move;
    e.to = target;
    e.duration = std::max(time, 0.0f);
    return e.id;
}

TweenId Tween::MoveTo(GameObject* obj, Vec2 target, float time, TweenOptions o) {
    Checked(obj, "MoveTo");
    // The depth is read now, not at the start, so a change of z during the delay is undone once
    // the move runs.
    float z = o.local ? obj->transform()->localPosition().z : obj->transform()->position().z;
    return MoveTo(obj, Vec3(target, z), time, std::move(o));
}

TweenId Tween::MoveToAtSpeed(GameObject* obj, Vec3 target, float speed, TweenOptions o) {
    auto& e = TweenSystem::Of(*Checked(obj, "MoveToAtSpeed")->scene()).Add(obj, std::move(o));
    e.kind = Kind::Move;
    e.to = target;
    // Start derives the duration only from a speed above zero. A zero or negative speed becomes a
    // tiny one, so the object barely moves instead of jumping to the target.
    e.speed = speed > 0 ? speed : 1e-6f;
    return e.id;
}

TweenId Tween::MoveBy(GameObject* obj, Vec3 delta, float time, TweenOptions o) {
    auto& e = TweenSystem::Of(*Checked(obj, "MoveBy")->scene()).Add(obj, std::move(o));
    e.kind = Kind::Move;
    e.relative = true;
    e.delta = delta;
    e.duration = std::max(time, 0.0f);
    return e.id;
}

TweenId Tween::ScaleTo(GameObject* obj, Vec3 scale, float time, TweenOptions o) {
    auto& e = TweenSystem::Of(*Checked(obj, "ScaleTo")->scene()).Add(obj, std::move(o));
    e.kind = Kind::Scale;
    e.to = scale;
    e.duration = std::max(time, 0.0f);
    return e.id;
}

TweenId Tween::RotateTo(GameObject* obj, float degrees, float time, TweenOptions o) {
    auto& e = TweenSystem::Of(*Checked(obj, "RotateTo")->scene()).Add(obj, std::move(o));
    e.kind = Kind::Rotate;
    e.to.x = degrees;
    e.duration = std::max(time, 0.0f);
    return e.id;
}

TweenId Tween::RotateBy(GameObject* obj, float degrees, float time, TweenOptions o) {
    auto& e = TweenSystem::Of(*Checked(obj, "RotateBy")->scene()).Add(obj, std::move(o));
    e.kind = Kind::Rotate;
    e.relative = true;
    e.delta.x = degrees;
    e.duration = std::max(time, 0.0f);
    return e.id;
}

TweenId Tween::ColorTo(SpriteRenderer* r, Color target, float time, TweenOptions o) {
    if (!r || !r->alive()) throw NullReferenceError("Tween.ColorTo: the renderer is null");
    GameObject* obj = Checked(r->gameObject(), "ColorTo");
    auto& e = TweenSystem::Of(*obj->scene()).Add(obj, std::move(o));
    e.kind = Kind::Color;
    e.renderer = Ref<SpriteRenderer>(r);
    e.colorTo = target;
    e.duration = std::max(time, 0.0f);
    return e.id;
}

TweenId Tween::AlphaTo(SpriteRenderer* r, float alpha, float time, TweenOptions o) {
    if (!r || !r->alive()) throw NullReferenceError("Tween.AlphaTo: the renderer is null");
    GameObject* obj = Checked(r->gameObject(), "AlphaTo");
    auto& e = TweenSystem::Of(*obj->scene()).Add(obj, std::move(o));
    e.kind = Kind::Alpha;
    e.renderer = Ref<SpriteRenderer>(r);
    e.colorTo.a = alpha;
    e.duration = std::max(time, 0.0f);
    return e.id;
}

TweenId Tween::ValueTo(GameObject* owner, float from, float to, float time, std::function<void(float)> setter,
                       TweenOptions o) {
    auto& e = TweenSystem::Of(*Checked(owner, "ValueTo")->scene()).Add(owner, std::move(o));
    e.kind = Kind::Value;
    e.valueFrom = from;
    e.valueTo = to;
    // Calling an empty std::function throws, so a missing setter becomes one that does nothing. An
    // owner may run several value tweens at once, since they have no channel.
    e.setter = setter ? std::move(setter) : [](float) {};
    e.duration = std::max(time, 0.0f);
    return e.id;
}

// Can be called every frame with a new target: a follow already running is reused and keeps its
// velocity, so the motion stays smooth. The options of such later calls are ignored, and a delay
// is not applied at all.
TweenId Tween::SmoothFollow(GameObject* obj, Vec3 target, float smoothTime, TweenOptions o) {
    auto& sys = TweenSystem::Of(*Checked(obj, "SmoothFollow")->scene());
    TweenSystem::Entry* e = sys.FindFollow(obj);
    if (!e) {
        e = &sys.Add(obj, std::move(o));
        e->kind = Kind::Follow;
        // The kind must be set first, because Start picks the channel to clear from it.
        sys.Start(*e);  // replaces a running move
    }
    e->to = target;
    e->followsTransform = false;
    e->followTarget.Reset();
    e->smoothTime = smoothTime;
    return e->id;
}

// The fixed-point overload runs first: it throws for a missing object, creates or reuses the
// follow and clears any old target. The transform must therefore be set after it.
TweenId Tween::SmoothFollow(GameObject* obj, Ref<Transform> target, float smoothTime, TweenOptions o) {
    TweenId id =
        SmoothFollow(obj, obj && obj->alive() ? obj->transform()->position() : Vec3{}, smoothTime, std::move(o));
    TweenSystem::Entry* e = TweenSystem::Of(*obj->scene()).FindFollow(obj);
    e->followTarget = target;
    e->followsTransform = true;
    return id;
}

// Searches the active scene only. The entry is marked and erased at the next Compact, without
// onComplete; an unknown or finished id changes nothing.
void Tween::Stop(TweenId id) {
    Scene* s = Scene::Active();
    if (!s) return;
    if (auto* sys = s->FindSystem<TweenSystem>())
        for (auto& e : sys->entries_)
            if (e->id == id) e->dead = true;
}

void Tween::StopAll(GameObject* obj) {
    if (!obj || !obj->scene()) return;
    if (auto* sys = obj->scene()->FindSystem<TweenSystem>()) {
        for (auto& e : sys->entries_)
            if (e->object.get() == obj) e->dead = true;
        sys->Compact();
    }
}

// True also for tweens still in their delay, paused by an inactive object, or following.
bool Tween::IsTweening(const GameObject* obj) {
    if (!obj || !obj->alive() || !obj->scene()) return false;
    if (auto* sys = obj->scene()->FindSystem<TweenSystem>())
        for (auto& e : sys->entries_)
            if (!e->dead && e->object.get() == obj) return true;
    return false;
}

void InstallTweens(Application& app) {
    Application* a = &app;
    // The scene is looked up on each call, so the hook keeps working after the application changes
    // scenes. It holds a plain pointer to the application, which must outlive it.
    app.afterUpdateHooks.push_back([a](float dt) { TweenSystem::Of(a->scene()).Advance(dt); });
}

}  // namespace snip
