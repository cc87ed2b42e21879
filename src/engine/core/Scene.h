// `Scene`: owns every GameObject of the running game, in hierarchy order, and
// runs their lifecycle: creation, activation, the per-frame callbacks, routines,
// deferred and delayed destruction. One Scene lives as long as the Application;
// loading another scene clears its non-persistent objects and builds the new ones.
// Engine subsystems (physics world, UI) hang off it as `SceneSystem`s.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"

namespace snip {

/// A per-scene engine service (physics world, UI router...). Made on first use.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// Called when a component of the system's concern is destroyed or the scene is cleared.
    virtual void OnSceneCleared() {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene that static lookups (GameObject::Find, Destroy) use.
    static Scene* Active();
    static void SetActive(Scene* s);

    /// Name and build index of the scene content last loaded (-1 when none).
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    void SetIdentity(std::string name, int buildIndex) {
        name_ = std::move(name);
        buildIndex_ = buildIndex;
    }

    // --- Creating objects -------------------------------------------------------
    /// A new active object under `parent` (null: root), ready at once: components
    /// added to it get Awake and OnEnable immediately.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// A new object for a loader: no callbacks run until Activate(root).
    GameObject* CreateForBuild(std::string name, Transform* parent = nullptr);
    /// Ends the build of a tree made with CreateForBuild: runs Awake / OnEnable on
    /// every component of the objects that are active in the hierarchy.
    void Activate(GameObject* root);

    /// Makes a copy of a template at a world position and rotation (degrees).
    GameObject* Instantiate(const Prefab& prefab, Vec3 position, float rotation = 0,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    /// Makes a copy of an object of the scene (needs a cloner, installed by the data module).
    GameObject* Instantiate(GameObject* original, Vec3 position, float rotation = 0,
                            Transform* parent = nullptr);
    GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
    using Cloner = std::function<GameObject*(Scene&, const GameObject& original, Transform* parent)>;
    static void SetCloner(Cloner c);

    // --- Destroying ---------------------------------------------------------------
    /// At the end of this frame, or after `delay` seconds of scaled game time.
    void Destroy(GameObject* obj, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    /// At once: OnDisable and OnDestroy run now, Refs read null from now on.
    void DestroyImmediate(GameObject* obj);
    void DestroyImmediate(Component* c);
    /// Destroys every object that is not persistent (before loading another scene).
    void ClearNonPersistent();
    /// Destroys everything.
    void Clear();
    /// Keeps the object's root across scene loads.
    void DontDestroyOnLoad(GameObject* obj);

    // --- Lookups over active objects, in hierarchy order --------------------------
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        for (auto* r : roots_) {
            r->Walk(false, [&](const GameObject* g) {
                found = g->GetComponent<T>();
                return found == nullptr;
            });
            if (found) break;
        }
        return found;
    }
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const;

    // --- Frame phases, driven by the Application ----------------------------------
    /// Calls Start on behaviours that are active and enabled and have not started.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    /// Advances routines whose wait has passed.
    void RunRoutines();
    void RunLateUpdate();
    /// Deferred and due delayed destroys; frees destroyed objects.
    void EndOfFrame();
    /// Calls `f` on every active and enabled behaviour in creation order.
    void ForEachBehaviour(const std::function<void(Behaviour&)>& f);

    // --- Routines (used by Behaviour) ----------------------------------------------
    RoutineId StartRoutine(Behaviour& owner, Routine r);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Behaviour& owner);
    size_t routineCount() const;

    // --- Systems -------------------------------------------------------------------
    template <class S>
    S& System() {
        auto& slot = systems_[std::type_index(typeid(S))];
        if (!slot) slot = std::make_unique<S>(*this);
        return static_cast<S&>(*slot);
    }
    template <class S>
    S* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;

    GameObject* NewObject(std::string name, Transform* parent, bool building);
    void OnComponentAttached(GameObject& go, Component& c);
    void RefreshActive(GameObject& go, bool parentActive);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void BehaviourEnabledChanged(Behaviour& b);
    void QueueStart(Behaviour& b);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void Unregister(GameObject& go);
    void DetachFromParent(GameObject& go);

    std::string name_;
    int buildIndex_ = -1;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every live object, any order
    std::vector<GameObject*> roots_;                    // ordered root objects
    std::vector<Behaviour*> behaviours_;                // creation order; null when gone
    size_t deadBehaviours_ = 0;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Object>> pendingDestroy_;
    struct Delayed {
        double due;
        Ref<Object> target;
    };
    std::vector<Delayed> delayedDestroy_;
    std::vector<std::unique_ptr<Object>> graveyard_;  // freed at the end of the frame

    struct RoutineEntry {
        RoutineId id;
        Behaviour* owner;
        Ref<Behaviour> ownerRef;
        Routine routine;
    };
    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;
    int routineDepth_ = 0;

    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
};

// Static conveniences over the active scene, for game code.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c, float delay = 0);
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* c);

}  // namespace snip
