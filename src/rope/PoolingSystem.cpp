/*
 * Lends out copies of one template and takes them back for reuse. The list holds idle and lent
 * objects alike, and only their active state tells them apart, so Create activates what it returns
 * and Remove deactivates it.
 */
#include "rope/PoolingSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Scene.h"

namespace snip {

PoolingSystem::PoolingSystem(PrefabRef obj, int initialSize, std::string name, Transform* parent)
    : original(std::move(obj)), objectName(std::move(name)), objectParent(parent) {
    scene_ = parent ? parent->gameObject()->scene() : Scene::Active();
    if (!scene_) throw std::logic_error("PoolingSystem: there is no scene to make objects in");
    if (!original) throw NullReferenceError("PoolingSystem: the template to pool is not set");
    // A size of zero or less leaves the pool empty; Create then makes objects on demand.
    for (int i = 0; i < initialSize; ++i) {
        GameObject* go = MakeOne();
        go->SetActive(false);
        pooledObjects.emplace_back(go);
    }
}

GameObject* PoolingSystem::MakeOne() {
    GameObject* go = scene_->Instantiate(*original, Vec3{}, 0);
    go->SetName(objectName);
    go->transform()->SetParent(objectParent.get(), true);
    return go;
}

GameObject* PoolingSystem::Create() {
    // A pooled link can be destroyed with the rope it was lent to (a faded cut rope);
    // such entries are dropped instead of being handed out.
    std::erase_if(pooledObjects, [](const Ref<GameObject>& r) { return !r; });
    for (auto& ref : pooledObjects) {
        GameObject* go = ref.get();
        // Read through the hierarchy, so an object under a deactivated ancestor counts as idle
        // too.
        if (!go->activeInHierarchy()) {
            go->SetActive(true);
            return go;
        }
    }
    GameObject* go = MakeOne();
    pooledObjects.emplace_back(go);
    go->SetActive(true);
    return go;
}

void PoolingSystem::Remove(GameObject* obj) {
    if (!obj) throw NullReferenceError("PoolingSystem.Remove: no object given");
    // Leaving the rope's holder matters: Rope2D::Remove then destroys whatever is still under it.
    obj->transform()->SetParent(objectParent.get(), true);
    obj->SetName(objectName);
    obj->SetActive(false);
}

bool PoolingSystem::RemoveFromList(GameObject* obj) {
    // A destroyed entry reads as null; testing obj as well keeps a null argument from matching it.
    auto it = std::find_if(pooledObjects.begin(), pooledObjects.end(),
                           [&](const Ref<GameObject>& r) { return r.get() == obj && obj; });
    if (it == pooledObjects.end()) return false;
    pooledObjects.erase(it);
    return true;
}

}  // namespace snip
