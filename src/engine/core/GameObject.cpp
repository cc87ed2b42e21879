/*
 * Builds an object around its Transform and hands activation, attachment and lookups to a scene.
 * The static lookups use the active scene and find nothing when there is none.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/Scene.h"

namespace snip {

// The Transform is wired by hand, not through Attach, so the scene gets no attach call from inside
// this constructor.
GameObject::GameObject(Scene* scene, std::string name) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int l) {
    if (l < 0 || l > 31) throw std::out_of_range("layer " + std::to_string(l) + " is outside 0..31");
    layer_ = l;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // While the object is being built only the flag changes, so no callbacks run.
    if (building_) return;
    Transform* p = transform_->parent();
    // A root counts as having an active parent.
    scene_->RefreshActive(*this, p ? p->gameObject()->activeInHierarchy() : true);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and list entry must be set before the scene is told, since Awake and OnEnable may run
    // in that call and use them.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    scene_->OnComponentAttached(*this, *raw);
    return raw;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Scene* s = Scene::Active();
    return s ? s->Find(nameOrPath) : nullptr;
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
    Scene* s = Scene::Active();
    return s ? s->FindWithTag(tag) : nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    Scene* s = Scene::Active();
    return s ? s->FindAllWithTag(tag) : std::vector<GameObject*>{};
}

}  // namespace snip
