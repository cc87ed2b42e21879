#include "rope/RopeCutter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/RunEvents.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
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
    Camera* cam = Camera::main();
    if (!swiping) {
        // The mouse lets go where it moved to this frame: that last stretch is part of the
        // swipe's path too. (A lifted touch is still listed in its last frame.)
        if (cutting && !useTouch && Input::GetMouseButtonUp(0) && cam && !path.empty())
            path.push_back(cam->ScreenToWorldPoint(Input::mousePosition()).xy());
        cutting = false;
        trailRend->time = 0;  // the old trail vanishes at once
        dragEndTime = Time::time;
        return;
    }
    Vec2 screen = useTouch ? Input::GetTouch(0).position : Input::mousePosition();
    if (!cam) throw NullReferenceError("RopeCutter: there is no main camera to follow the swipe with");
    Vec3 world = cam->ScreenToWorldPoint(screen);
    tr->SetPosition(Vec3{world.x, world.y, -1});
    if (!cutting) {
        // A new swipe: nothing from where the last one ended to where this one starts.
        path.clear();
        cutInSwipe.clear();
    }
    path.push_back(world.xy());
    cutting = true;
    // No streak from where the last swipe ended to where this one starts.
    if (Time::time > dragEndTime + kTrailDelay) trailRend->time = trailRendTime;
}

void RopeCutter::FixedUpdate() {
    auto* blade = GetComponent<Collider2D>();
    if (!blade || !blade->isActiveAndEnabled()) {
        // Switched off (a tap on a bubble): what the pointer crosses meanwhile is never cut.
        crossed.clear();
        if (path.size() > 1) path.erase(path.begin(), path.end() - 1);
        return;
    }
    CutNextCrossed();
    if (path.size() < 2) return;
    const int mask = Physics2D::LayerCollisionMask(gameObject()->layer());
    std::vector<GameObject*> links;  // found once per step, only when the path has to be cast
    for (size_t i = 1; i < path.size(); ++i) {
        // Links met along this stretch, by how far along it: the links' own circles, and
        // the chain's line between two hinged links, which the circles leave open.
        std::vector<std::pair<float, Collider2D*>> met;
        for (const RaycastHit2D& hit : Physics2D::LinecastAll(path[i - 1], path[i], mask))
            if (hit.collider != blade && RopeOf(*hit.collider)) met.emplace_back(hit.fraction, hit.collider);
        if (links.empty()) links = gameObject()->scene()->FindAllWithTag("Rope2D");
        ChainCrossings(links, path[i - 1], path[i], met);
        std::stable_sort(met.begin(), met.end(), [](auto& x, auto& y) { return x.first < y.first; });
        for (auto& [fraction, link] : met)
            if (Transform* rope = RopeOf(*link)) Meet(*link, *rope, false);
    }
    path.erase(path.begin(), path.end() - 1);
}

void RopeCutter::ChainCrossings(const std::vector<GameObject*>& links, Vec2 from, Vec2 to,
                                std::vector<std::pair<float, Collider2D*>>& met) {
    const Vec2 r = to - from;
    for (GameObject* g : links) {
        if (!g->activeInHierarchy()) continue;
        auto* c = g->GetComponent<Collider2D>();
        auto* hinge = g->GetComponent<HingeJoint2D>();
        if (!c || !hinge || !c->isActiveAndEnabled() || !hinge->isActiveAndEnabled() || !RopeOf(*c)) continue;
        Rigidbody2D* prev = hinge->connectedBody.get();
        if (!prev || !prev->CompareTag("Rope2D")) continue;
        // The stretch against the line from the link before (its hinge's other body) to this one.
        const Vec2 q = prev->transform()->position().xy();
        const Vec2 s = g->transform()->position().xy() - q;
        const float d = Vec2::Cross(r, s);
        if (std::fabs(d) < 1e-9f) continue;  // parallel: the circles' cast decides
        const float t = Vec2::Cross(q - from, s) / d;
        const float u = Vec2::Cross(q - from, r) / d;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) met.emplace_back(t, c);
    }
}

Transform* RopeCutter::RopeOf(Collider2D& c) {
    if (c.isTrigger) return nullptr;
    Transform* rope = c.transform()->parent();
    if (!rope || !c.CompareTag("Rope2D") || !c.GetComponent<HingeJoint2D>()) return nullptr;
    return rope;
}

void RopeCutter::Meet(Collider2D& link, Transform& rope, bool byTrigger) {
    auto queued = std::find_if(crossed.begin(), crossed.end(), [&](const Crossing& c) { return c.rope.get() == &rope; });
    if (queued != crossed.end()) {
        // The trigger's link is the one under the cutter: cut there, as a slow swipe does.
        if (byTrigger) queued->link = &link;
        return;
    }
    if (cutInSwipe.count(rope.gameObject()->instanceId())) return;
    crossed.push_back(Crossing{Ref<Collider2D>(&link), Ref<Transform>(&rope)});
}

void RopeCutter::CutNextCrossed() {
    while (!crossed.empty() && Now() > lastCutTime) {
        Crossing next = crossed.front();
        crossed.pop_front();
        Collider2D* link = next.link.get();
        Transform* rope = link ? RopeOf(*link) : nullptr;
        // Gone, cut meanwhile, or moved to another holder by a split: try the next one.
        if (!rope || rope != next.rope.get()) continue;
        if (cutCount >= maxCutCount) {
            crossed.clear();  // the level's cap holds for every rope
            return;
        }
        CutLink(*link, *rope);
        return;
    }
}

void RopeCutter::OnTriggerEnter2D(Collider2D& other) {
    if (!cutting) return;
    Transform* rope = RopeOf(other);
    if (!rope) return;
    if (crossed.empty() && Now() > lastCutTime) {
        if (cutCount < maxCutCount) CutLink(other, *rope);
        return;
    }
    // Ropes the path crossed earlier go first; this one waits its turn.
    Meet(other, *rope, true);
    CutNextCrossed();
}

void RopeCutter::CutLink(Collider2D& other, Transform& ropeRef) {
    const float now = Now();
    Transform* rope = &ropeRef;
    const uint64_t key = rope->gameObject()->instanceId();
    if (limitCutPerObject) {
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
    cutInSwipe.insert(key);

    Ref<Collider2D> link(&other);
    Ref<Transform> holder(rope);
    RunEvents::Emit("cut", {{"rope", rope->name()}, {"link", other.name()}});
    if (!onCutRope.empty()) onCutRope.Raise(rope);
    // Cutting must not hinge on the sound service being in the scene.
    // A fault in the sound data is logged and the cut goes on.
    if (Sound* sound = Sound::instance.get())
        Dispatch(this, "OnTriggerEnter2D", [&] { sound->Play(Sound::Others::Cut); });
    if (limitCutCount) ++cutCount;
    lastCutTime = now;
    if (!link) return;  // a listener destroyed the link
    if (auto* hinge = link->GetComponent<HingeJoint2D>()) hinge->SetEnabled(false);
    if (auto* tether = link->GetComponent<DistanceJoint2D>()) tether->SetEnabled(false);  // a loose link now
    link->isTrigger = true;  // never cut again
    if (auto* rend = link->GetComponent<Renderer>()) rend->SetEnabled(false);
    if (cutFX) {
        GameObject* fx = gameObject()->scene()->Instantiate(*cutFX, link->transform()->position(), 0);
        if (fx) gameObject()->scene()->Destroy(fx, kCutFxLifetime);
    }
    if (holder)
        if (auto* line = holder->GetComponent<UseLineRenderer>()) line->Split(link->gameObject()->name(), newMatPerChunk);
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
