/*
 * Owns the objects of a scene and drives their lifecycle. Objects are registered first and then
 * activated, which runs Awake and OnEnable and queues Start for RunStarts; from then on the update
 * phases and RunRoutines visit them. Callbacks may create, destroy or toggle objects at nearly any
 * point, so loops work on snapshots or indices, flags are set before the callback they guard, and
 * list entries are nulled first and removed later. Destroyed objects and components move to a
 * graveyard whose memory EndOfFrame or Clear releases, so EndOfFrame must run outside any
 * callback.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"
#include "engine/core/TimeClock.h"

namespace snip {
namespace {
Scene* gActive = nullptr;
// A function-local static is built on first use, so SetCloner also works during static
// initialisation.
Scene::Cloner& ClonerSlot() {
    static Scene::Cloner c;
    return c;
}

// Collects a subtree in pre-order, so callbacks may change the hierarchy while we walk.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) Collect(c->gameObject(), out);
}

// Snapshots the raw pointers, because a callback may add or remove components and so invalidate
// iterators. Components destroyed meanwhile stay readable in the graveyard, so callers only need
// to test alive().
std::vector<Component*> ComponentList(const GameObject& go) {
    std::vector<Component*> out;
    out.reserve(go.components().size());
    for (auto& c : go.components()) out.push_back(c.get());
    return out;
}
}  // namespace

Scene::Scene() {
    // Only the first scene claims the active slot by itself; a later one needs SetActive.
    if (!gActive) gActive = this;
}

Scene::~Scene() {
    // Must precede systems_.clear(): Clear runs OnDisable and OnDestroy callbacks and then
    // notifies each system, so the systems must still exist.
    Clear();
    systems_.clear();
    if (gActive == this) gActive = nullptr;
}

Scene* Scene::Active() { return gActive; }
void Scene::SetActive(Scene* s) { gActive = s; }
void Scene::SetCloner(Cloner c) { ClonerSlot() = std::move(c); }

// ---------------------------------------------------------------- creation

GameObject* Scene::NewObject(std::string name, Transform* parent, bool building) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    // The object's index in objects_, which lets Unregister remove it without a search. It has to
    // be updated whenever the object moves within the list.
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(go));
    // An object added below a tree under construction is under construction too, so none of its
    // callbacks run until Activate reaches it.
    raw->building_ = building || (parent && parent->gameObject()->building_);
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    } else {
        roots_.push_back(raw);
    }
    if (!raw->building_) raw->activeInHierarchy_ = !parent || parent->gameObject()->activeInHierarchy();
    return raw;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) { return NewObject(std::move(name), parent, false); }
GameObject* Scene::CreateForBuild(std::string name, Transform* parent) { return NewObject(std::move(name), parent, true); }

void Scene::Activate(GameObject* root) {
    if (!root || !root->alive()) return;
    std::vector<GameObject*> all;
    Collect(root, all);
    // The whole tree leaves the building state before the first callback, since RefreshActive
    // skips objects that are still building.
    for (auto* g : all) g->building_ = false;
    Transform* p = root->transform()->parent();
    // Forces a visible change: RefreshActive returns early when the state already matches, and
    // then no Awake would run.
    root->activeInHierarchy_ = false;
    RefreshActive(*root, p ? p->gameObject()->activeInHierarchy() : true);
}

GameObject* Scene::Instantiate(const Prefab& prefab, Vec3 position, float rotation, Transform* parent) {
    GameObject* g = prefab.Build(*this, parent);
    if (!g) return nullptr;
    // Placed before Activate, so Awake and OnEnable already see the final position and rotation.
    g->transform()->SetPosition(position);
    g->transform()->SetRotation(rotation);
    Activate(g);
    return g;
}

GameObject* Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* g = prefab.Build(*this, parent);
    if (g) Activate(g);
    return g;
}

GameObject* Scene::Instantiate(GameObject* original, Vec3 position, float rotation, Transform* parent) {
    GameObject* g = Instantiate(original, parent);
    if (!g) return nullptr;
    // Activate already ran; moving now is what a caller expects of a fresh copy.
    g->transform()->SetPosition(position);
    g->transform()->SetRotation(rotation);
    return g;
}

GameObject* Scene::Instantiate(GameObject* original, Transform* parent) {
    // Copying a dead object throws, while destroying one is silently ignored. A cloner must also
    // have been installed through SetCloner beforehand.
    if (!original || !original->alive()) throw NullReferenceError("Instantiate: the object to copy is null");
    if (!ClonerSlot()) throw std::logic_error("Instantiate: no object cloner is installed");
    GameObject* g = ClonerSlot()(*this, *original, parent);
    if (g) Activate(g);
    return g;
}

void Scene::OnComponentAttached(GameObject& go, Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // Behaviours are called in the order they were attached; the slot lets destruction null
        // the entry directly.
        b->behaviourSlot_ = behaviours_.size();
        behaviours_.push_back(b);
    }
    // On an inactive or unfinished object the component waits for Activate or RefreshActive to
    // reach it.
    if (!go.building_ && go.activeInHierarchy_) ActivateComponent(c);
}

// ---------------------------------------------------------------- activation

void Scene::ActivateComponent(Component& c) {
    GameObject* go = c.gameObject();
    // Awake runs once per component, at its first activation and even if it is disabled. The flag
    // is set before the call so that a nested activation cannot run it again.
    if (!c.awoken_) {
        c.awoken_ = true;
        Dispatch(&c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have destroyed this component or deactivated its object, in which case OnEnable
    // must not follow.
    if (!c.alive() || !go->activeInHierarchy_) return;
    if (c.enabledSelf() && !c.enableCalled_) {
        c.enableCalled_ = true;
        Dispatch(&c, "OnEnable", [&] { c.OnEnable(); });
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->alive() && b->enabled_ && !b->started_) QueueStart(*b);
}

void Scene::DeactivateComponent(Component& c) {
    // enableCalled_ pairs the callbacks: OnDisable runs only after an OnEnable that has not yet
    // been answered.
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Dispatch(&c, "OnDisable", [&] { c.OnDisable(); });
    }
    // Deactivating the object ends its routines; merely disabling the behaviour does not, as
    // BehaviourEnabledChanged leaves them running.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
}

void Scene::RefreshActive(GameObject& go, bool parentActive) {
    if (!go.alive() || go.building_) return;
    bool now = parentActive && go.activeSelf_;
    if (now == go.activeInHierarchy_) {
        // Children may still differ when the object itself did not change (e.g. reparenting).
        return;
    }
    // Set before the callbacks, so they read the new state and a nested toggle can be noticed in
    // the loop below.
    go.activeInHierarchy_ = now;
    for (Component* c : ComponentList(go)) {
        if (!c->alive()) continue;
        // The nested call has already brought the components to the newer state; going on would
        // apply the outdated one.
        if (now != go.activeInHierarchy_) break;  // a callback toggled the object again
        if (now) ActivateComponent(*c);
        else DeactivateComponent(*c);
    }
    std::vector<GameObject*> kids;
    // Copied because callbacks may reparent children. The loop skips those that have died or moved
    // away, and passes on the object's current state rather than `now`, which may be outdated.
    for (Transform* t : go.transform()->children()) kids.push_back(t->gameObject());
    for (GameObject* k : kids)
        if (k->alive() && k->transform()->parent() == go.transform()) RefreshActive(*k, go.activeInHierarchy_);
}

void Scene::BehaviourEnabledChanged(Behaviour& b) {
    GameObject* go = b.gameObject();
    // Nothing is lost by returning here: ActivateComponent reads the enabled flag when the object
    // becomes active.
    if (go->building_ || !go->activeInHierarchy_ || !b.awoken_) return;
    if (b.enabled_ && !b.enableCalled_) {
        b.enableCalled_ = true;
        Dispatch(&b, "OnEnable", [&] { b.OnEnable(); });
        if (b.alive() && !b.started_) QueueStart(b);
    } else if (!b.enabled_ && b.enableCalled_) {
        b.enableCalled_ = false;
        Dispatch(&b, "OnDisable", [&] { b.OnDisable(); });
    }
}

void Scene::QueueStart(Behaviour& b) {
    // Keeps a behaviour that is switched off and on before its Start from being queued twice.
    if (b.startQueued_) return;
    b.startQueued_ = true;
    pendingStart_.push_back(Ref<Behaviour>(&b));
}

// ---------------------------------------------------------------- frame phases

void Scene::RunStarts() {
    // Behaviours made by a Start run their own Start in this same pass.
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        // Taking the list leaves pendingStart_ free for behaviours queued by these Starts.
        // Whatever is still queued after 16 rounds waits for the next call.
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& r : list) {
            Behaviour* b = r.get();
            if (!b) continue;
            // Cleared before the activity test, so a behaviour skipped because it is inactive can
            // be queued again when it is next enabled.
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            Dispatch(b, "Start", [&] { b->Start(); });
        }
    }
}

void Scene::ForEachBehaviour(const std::function<void(Behaviour&)>& f) {
    // The count is fixed up front, so behaviours attached during the phase are not visited.
    // Indices survive a growing vector, and destroyed behaviours leave a null instead of shifting
    // the rest.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) f(*b);
    }
}

void Scene::RunFixedUpdate() {
    ForEachBehaviour([](Behaviour& b) { Dispatch(&b, "FixedUpdate", [&] { b.FixedUpdate(); }); });
}
void Scene::RunUpdate() {
    ForEachBehaviour([](Behaviour& b) { Dispatch(&b, "Update", [&] { b.Update(); }); });
}
void Scene::RunLateUpdate() {
    ForEachBehaviour([](Behaviour& b) { Dispatch(&b, "LateUpdate", [&] { b.LateUpdate(); }); });
}

// ---------------------------------------------------------------- routines

RoutineId Scene::StartRoutine(Behaviour& owner, Routine r) {
    if (!r) return 0;
    GameObject* go = owner.gameObject();
    if (!go->activeInHierarchy_ || go->building_) {
        Log::Warning("Routine could not be started because the game object '" + go->name() + "' is inactive");
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    // Remains true if Begin throws instead of returning a value, so a failed routine is not
    // stored.
    bool done = true;
    ++routineDepth_;
    Dispatch(&owner, "routine", [&] { done = r.Begin(); });
    --routineDepth_;
    // A routine that finished at once still returns its id; passing it to StopRoutine simply
    // matches nothing.
    if (done || !owner.alive() || !go->activeInHierarchy_) return id;
    routines_.push_back({id, &owner, Ref<Behaviour>(&owner), std::move(r)});
    return id;
}

void Scene::StopRoutine(RoutineId id) {
    // Only marks the entry. Erasing here would shift the table under RunRoutines when a routine
    // stops itself or another.
    for (auto& e : routines_)
        if (e.id == id) e.owner = nullptr;
}

void Scene::StopRoutines(const Behaviour& owner) {
    for (auto& e : routines_)
        if (e.owner == &owner) e.owner = nullptr;
}

size_t Scene::routineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += e.owner && e.ownerRef;
    return n;
}

void Scene::RunRoutines() {
    ++routineDepth_;
    // Routines started during this pass land beyond n and get their first Step in the next pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].owner || !routines_[i].ownerRef) {
            routines_[i].owner = nullptr;
            continue;
        }
        Behaviour* owner = routines_[i].owner;
        if (!owner->gameObject()->activeInHierarchy_) {
            routines_[i].owner = nullptr;
            continue;
        }
        // Move the routine out while it runs: it may start routines (the table grows)
        // or stop itself (its frame must not be destroyed while executing).
        Routine r = std::move(routines_[i].routine);
        // As in StartRoutine, true is the outcome when Step throws, which drops the routine.
        bool done = true;
        Dispatch(owner, "routine", [&] { done = r.Step(); });
        // If the routine was stopped while it ran, its owner is null and neither branch applies; r
        // then destroys the coroutine at the end of this iteration, when it is no longer
        // executing.
        if (done) routines_[i].owner = nullptr;
        else if (routines_[i].owner) routines_[i].routine = std::move(r);
    }
    --routineDepth_;
    // Only the outermost level may erase, since an enclosing pass still holds indices into the
    // table.
    if (routineDepth_ == 0)
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.owner || !e.ownerRef; });
}

// ---------------------------------------------------------------- destruction

void Scene::Destroy(GameObject* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0) {
        // The delay counts scaled time: requested at 10 with a delay of 2, it falls due at the
        // first EndOfFrame with the clock at 12. The Ref reads null if the object dies sooner.
        delayedDestroy_.push_back({TimeClock::scaled + delay, Ref<Object>(obj)});
        return;
    }
    if (obj->destroyQueued_) return;
    obj->destroyQueued_ = true;
    // The object stays alive and keeps receiving callbacks until EndOfFrame works through this
    // queue.
    pendingDestroy_.push_back(Ref<Object>(obj));
}

void Scene::Destroy(Component* c, float delay) {
    if (!c || !c->alive()) return;
    if (dynamic_cast<Transform*>(c)) throw std::logic_error("A Transform cannot be destroyed; destroy its object");
    // Components need no queued flag: a second entry for the same one finds a null Ref and is
    // skipped.
    if (delay > 0) delayedDestroy_.push_back({TimeClock::scaled + delay, Ref<Object>(c)});
    else pendingDestroy_.push_back(Ref<Object>(c));
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (obj && obj->alive()) DestroyNow(*obj);
}

void Scene::DestroyImmediate(Component* c) {
    if (!c || !c->alive()) return;
    if (dynamic_cast<Transform*>(c)) throw std::logic_error("A Transform cannot be destroyed; destroy its object");
    DestroyComponentNow(*c);
}

void Scene::DetachFromParent(GameObject& go) {
    Transform* t = go.transform();
    if (t->parent_) {
        auto& list = t->parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), t), list.end());
        t->parent_ = nullptr;
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &go), roots_.end());
    }
}

void Scene::Unregister(GameObject& go) {
    for (auto& c : go.components_) {
        if (!c->alive()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            if (b->behaviourSlot_ < behaviours_.size() && behaviours_[b->behaviourSlot_] == b) {
                // Nulled rather than erased, because ForEachBehaviour may be walking this list by
                // index. EndOfFrame compacts it later.
                behaviours_[b->behaviourSlot_] = nullptr;
                ++deadBehaviours_;
            }
            StopRoutines(*b);
        }
        c->MarkDestroyed();
    }
    go.MarkDestroyed();
    size_t slot = go.slot_;
    if (slot < objects_.size() && objects_[slot].get() == &go) {
        // Ownership moves to the graveyard, so `go` and any callback still running on it remain
        // valid.
        graveyard_.push_back(std::move(objects_[slot]));
        // The last object fills the gap, so removal does not shift the list. Removing slot 1 of 5
        // moves the object from slot 4 to slot 1. The test avoids moving the last object onto
        // itself.
        if (slot + 1 != objects_.size()) {
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->slot_ = slot;
        }
        objects_.pop_back();
    }
}

void Scene::DestroyNow(GameObject& go) {
    if (!go.alive()) return;
    std::vector<GameObject*> all;
    // Pointers in this snapshot stay readable even if a callback destroys some of the objects, so
    // the loop below can test alive().
    Collect(&go, all);
    // OnDisable on everything that is running, then OnDestroy, parents first.
    if (go.activeInHierarchy_) {
        go.activeSelf_ = false;  // the whole subtree reads inactive from here on
        Transform* p = go.transform()->parent();
        RefreshActive(go, p ? p->gameObject()->activeInHierarchy() : true);
    }
    for (GameObject* g : all) {
        if (!g->alive()) continue;
        for (Component* c : ComponentList(*g))
            if (c->alive() && c->awoken_) Dispatch(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    // A callback may already have destroyed this object through a nested call, and unregistering
    // must not be repeated.
    if (!go.alive()) return;
    DetachFromParent(go);
    // Children may have been reparented away by a callback; collect again.
    all.clear();
    Collect(&go, all);
    // Reversed pre-order unregisters children before their parents.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->alive()) Unregister(**it);
}

void Scene::DestroyComponentNow(Component& c) {
    GameObject* go = c.gameObject();
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Dispatch(&c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.alive() && c.awoken_) Dispatch(&c, "OnDestroy", [&] { c.OnDestroy(); });
    if (!c.alive()) return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->behaviourSlot_ < behaviours_.size() && behaviours_[b->behaviourSlot_] == b) {
            behaviours_[b->behaviourSlot_] = nullptr;
            ++deadBehaviours_;
        }
        StopRoutines(*b);
    }
    c.MarkDestroyed();
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // Kept alive in the graveyard because one of its own callbacks may be on the call
            // stack. The loop must end after the erase, which invalidates the iterator.
            graveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void Scene::EndOfFrame() {
    if (!delayedDestroy_.empty()) {
        std::vector<Delayed> keep;
        for (auto& d : delayedDestroy_) {
            if (!d.target) continue;
            // The tolerance covers frame times whose sum lands just short of the due time.
            if (TimeClock::scaled + 1e-6 >= d.due) pendingDestroy_.push_back(d.target);
            else keep.push_back(d);
        }
        delayedDestroy_ = std::move(keep);
    }
    // OnDestroy may destroy more; keep going until nothing is queued.
    for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
        // Callbacks queue further destructions into the emptied list. Anything left after 64
        // rounds stays queued for the next EndOfFrame.
        auto list = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& r : list) {
            Object* o = r.get();
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) DestroyNow(*g);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
        }
    }
    graveyard_.clear();
    // Compacts once at least a quarter of the slots are null: of 100 slots, 25 dead ones trigger
    // it and 24 do not. Order is kept, but each slot index must be renumbered because destruction
    // looks behaviours up by it.
    if (deadBehaviours_ > 0 && deadBehaviours_ * 4 >= behaviours_.size()) {
        std::erase(behaviours_, nullptr);
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->behaviourSlot_ = i;
        deadBehaviours_ = 0;
    }
    if (routineDepth_ == 0)
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.owner || !e.ownerRef; });
}

void Scene::ClearNonPersistent() {
    // Copied because DestroyNow removes each root from roots_.
    auto roots = roots_;
    for (GameObject* r : roots)
        if (r->alive() && !r->persistent_) DestroyNow(*r);
    // Only entries of destroyed behaviours go; surviving persistent objects still get their Start.
    std::erase_if(pendingStart_, [](const Ref<Behaviour>& b) { return !b; });
}

void Scene::Clear() {
    auto roots = roots_;
    for (GameObject* r : roots)
        if (r->alive()) DestroyNow(*r);
    // The queues are emptied after the destruction, since its callbacks may have added to them.
    pendingStart_.clear();
    pendingDestroy_.clear();
    delayedDestroy_.clear();
    routines_.clear();
    graveyard_.clear();
    behaviours_.clear();
    deadBehaviours_ = 0;
    for (auto& [k, s] : systems_) s->OnSceneCleared();
}

void Scene::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // Marks the root, because ClearNonPersistent tests only roots; the whole tree containing obj
    // therefore survives.
    obj->transform()->root()->gameObject()->persistent_ = true;
}

// ---------------------------------------------------------------- lookups

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        // "Menu/Panel/Title" looks for active roots named "Menu" and asks each for "Panel/Title".
        // Roots may share a name, so a failed or inactive match moves on to the next.
        std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots_) {
            if (!r->activeInHierarchy_ || r->name_ != first) continue;
            Transform* t = r->transform()->Find(path.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    for (GameObject* r : roots_) {
        r->Walk(false, [&](const GameObject* g) {
            if (g->name_ == path) found = const_cast<GameObject*>(g);
            return found == nullptr;
        });
        // Stops at the first root with a match, so root order decides between objects of the same
        // name.
        if (found) break;
    }
    return found;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    for (GameObject* r : roots_) {
        r->Walk(false, [&](const GameObject* g) {
            if (g->tag_ == tag) found = const_cast<GameObject*>(g);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* r : roots_)
        r->Walk(false, [&](const GameObject* g) {
            if (g->tag_ == tag) out.push_back(const_cast<GameObject*>(g));
            return true;
        });
    return out;
}

size_t Scene::objectCount() const { return objects_.size(); }

// ---------------------------------------------------------------- statics

void Destroy(GameObject* obj, float delay) {
    // Uses the object's own scene, which need not be the active one. The pointer is read before
    // any alive test, so it must not be kept past the EndOfFrame that frees the object; a Ref can
    // be.
    if (obj) obj->scene()->Destroy(obj, delay);
}
void Destroy(Component* c, float delay) {
    if (c) c->gameObject()->scene()->Destroy(c, delay);
}
void DestroyImmediate(GameObject* obj) {
    if (obj) obj->scene()->DestroyImmediate(obj);
}
void DestroyImmediate(Component* c) {
    if (c) c->gameObject()->scene()->DestroyImmediate(c);
}

}  // namespace snip
