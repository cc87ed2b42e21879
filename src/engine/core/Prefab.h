// `Prefab`: a template of an object tree that can be instantiated many times.
// The data loader makes them from JSON files; a handle is shared and immutable.
#pragma once
#include <memory>
#include <string>

namespace snip {

class GameObject;
class Scene;
class Transform;

class Prefab {
public:
    virtual ~Prefab() = default;
    /// The template's name (its file name under data/templates without ".json").
    virtual const std::string& name() const = 0;
    /// Builds the object tree under `parent` (null: at the root), without running
    /// any callback yet; Scene::Instantiate places it and activates it.
    virtual GameObject* Build(Scene& scene, Transform* parent) const = 0;
};
using PrefabRef = std::shared_ptr<const Prefab>;

}  // namespace snip
