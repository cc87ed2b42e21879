// `PoolingSystem`: a small pool of copies of one template. Idle objects wait,
// deactivated, under one parent; `Create` hands out the first idle one or makes
// another. The rope builder recycles chain links through it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace snip {

class Scene;

class PoolingSystem {
public:
    /// Makes `initialSize` copies of `obj` at the origin with no rotation, each named
    /// `name`, placed under `parent` and deactivated. Objects go into the scene of
    /// `parent`, or the active scene when `parent` is null.
    PoolingSystem(PrefabRef obj, int initialSize, std::string name, Transform* parent);

    /// Every object the pool knows, in creation order.
    std::vector<Ref<GameObject>> pooledObjects;
    /// The template new objects are made from.
    PrefabRef original;
    /// The name every pooled object is given.
    std::string objectName;
    /// Where idle objects wait.
    Ref<Transform> objectParent;

    /// The first object that is not active in the hierarchy, activated and otherwise
    /// unchanged; or, when all are in use, a new copy (named and placed under the
    /// parent), added to the list and returned active. Objects destroyed since they
    /// were handed out are forgotten on the way.
    GameObject* Create();
    /// Puts `obj` back: under the parent, renamed, deactivated. It stays in the list.
    void Remove(GameObject* obj);
    /// Forgets `obj`; true when the pool knew it.
    bool RemoveFromList(GameObject* obj);

private:
    GameObject* MakeOne();
    Scene* scene_;
};

}  // namespace snip
