// `GameObject`: a named node of the scene with a tag, a layer, an active flag,
// a Transform and an ordered list of components. Created and destroyed through
// its Scene; code keeps `Ref<GameObject>`, never a raw pointer across frames.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace snip {

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    /// Physics layer 0..31.
    int layer() const { return layer_; }
    void SetLayer(int l);

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; calls OnEnable / OnDisable (and Awake the first
    /// time) on the components of every object whose activeInHierarchy changes.
    void SetActive(bool on);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    /// Adds a component of type T; Awake and OnEnable run at once if the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds an already made component (the data loader uses this).
    Component* Attach(std::unique_ptr<Component> c);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const GameObject* g) {
            if (!found) found = g->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const GameObject* g) {
            for (auto* t : g->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object first, then each ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    /// Kept when another scene is loaded (applies to the object's root).
    bool persistent() const { return persistent_; }

    // Lookups over the active scene's active objects, in hierarchy order.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// Pre-order walk of this subtree; `visit` returns false to stop.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(this)) return false;
        for (Transform* c : transform_->children())
            if (!c->gameObject()->Walk(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene* scene, std::string name);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set once the scene has activated the object
    bool building_ = true;            // created by a loader and not yet activated: no callbacks
    bool persistent_ = false;
    bool destroyQueued_ = false;
    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    size_t slot_ = 0;  // index in the scene's object table
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}

}  // namespace snip
