#include "rope/RopeCutter.h"

#include "engine/app/RunEvents.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Codec.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "framework/Sound.h"
#include "game/PhysicsSettings.h"
#include "framework/Timer.h"
#include "rope/GameState.h"
#include "rope/UseLineRenderer.h"

namespace snip {

namespace {

// The game clock as contact code sees it: the time of the current physics step.
float Now() { return Time::inFixedStep ? Time::fixedTime : Time::time; }

}  // namespace

void RopeCutter::Awake() {
    instance = this;
    // Links meet only the layer the physics settings call "Cutter"; the cutter joins it.
    int layer = PhysicsSettings::LayerFromName(kCutterLayerName);
    if (layer >= 0) gameObject()->SetLayer(layer);
}

void RopeCutter::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void RopeCutter::Start() {
    tr = transform();
    trailRend = GetComponent<TrailRenderer>();
    if (!trailRend) throw NullReferenceError("RopeCutter: the cutter has no trail renderer");
    trailRendTime = trailRend->time;
    // With the level cap off the count stays 0, so this cap never refuses.
    if (!limitCutCount) maxCutCount = cutCount + 1;
}

void RopeCutter::Update() {
    bool swiping = useTouch ? Input::touchCount() > 0 : Input::GetMouseButton(0) && !GameState::usingSlider;
    if (!swiping) {
        cutting = false;
        trailRend->time = 0;  // the old trail vanishes at once
        dragEndTime = Time::time;
        return;
    }
    Vec2 screen = useTouch ? Input::GetTouch(0).position : Input::mousePosition();
    Camera* cam = Camera::main();
    if (!cam) throw NullReferenceError("RopeCutter: there is no main camera to follow the swipe with");
    Vec3 world = cam->ScreenToWorldPoint(screen);
    tr->SetPosition(Vec3{world.x, world.y, -1});
    cutting = true;
    // No streak from where the last swipe ended to where this one starts.
    if (Time::time > dragEndTime + kTrailDelay) trailRend->time = trailRendTime;
}

void RopeCutter::OnTriggerEnter2D(Collider2D& other) {
    const float now = Now();
    if (!(now > lastCutTime)) return;  // one cut per physics step
    if (other.isTrigger) return;
    if (cutCount >= maxCutCount) return;
    if (!cutting) return;
    Transform* rope = other.transform()->parent();
    if (!rope) return;
    if (!other.CompareTag("Rope2D")) return;
    auto* hinge = other.GetComponent<HingeJoint2D>();
    if (!hinge) return;

    if (limitCutPerObject) {
        uint64_t key = rope->gameObject()->instanceId();
        auto it = ropeHash.find(key);
        if (it == ropeHash.end()) {
            ropeHash.emplace(key, 0);
            cut = true;
        } else if (it->second < maxCutPerObject - 1) {
            ++it->second;
            cut = true;
        } else {
            cut = false;
        }
        if (!cut) {
            lastCutTime = now;
            return;
        }
    }

    Ref<Collider2D> link(&other);
    Ref<Transform> holder(rope);
    RunEvents::Emit("cut", {{"rope", rope->name()}, {"link", other.name()}});
    if (!onCutRope.empty()) onCutRope.Raise(rope);
    // Cutting must not hinge on the sound service being in the scene.
    // A fault in the sound data is logged and the cut goes on.
    if (Sound* sound = Sound::instance.get())
        Dispatch(this, "OnTriggerEnter2D", [&] { sound->Play(Sound::Others::Cut); });
    if (!link) return;  // a listener destroyed the link
    hinge = link->GetComponent<HingeJoint2D>();
    if (hinge) hinge->SetEnabled(false);
    link->isTrigger = true;  // never cut again
    if (auto* rend = link->GetComponent<Renderer>()) rend->SetEnabled(false);
    if (cutFX) {
        GameObject* fx = gameObject()->scene()->Instantiate(*cutFX, link->transform()->position(), 0);
        if (fx) gameObject()->scene()->Destroy(fx, kCutFxLifetime);
    }
    if (holder)
        if (auto* line = holder->GetComponent<UseLineRenderer>()) line->Split(link->gameObject()->name(), newMatPerChunk);
    if (limitCutCount) ++cutCount;
    lastCutTime = now;
}

void RopeCutter::Disable(float time) {
    auto* col = GetComponent<Collider2D>();
    if (!col) throw NullReferenceError("RopeCutter.Disable: the cutter has no collider");
    col->SetEnabled(false);
    Ref<Collider2D> ref(col);
    Timer::Schedule(this, time, [ref] {
        if (Collider2D* c = ref.get()) c->SetEnabled(true);
    });
}

}  // namespace snip
