// `Component`: a piece of behaviour or data attached to a GameObject. The scene
// calls Awake, OnEnable, OnDisable and OnDestroy on every component; `Behaviour`
// adds the enabled flag and the per-frame, contact and pointer callbacks.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace snip {

class GameObject;
class Transform;
class Scene;

/// Declares a component type's registered name. Put it first in the class body.
#define SNIP_COMPONENT(Name)                                      \
public:                                                           \
    static constexpr const char* kTypeName = #Name;               \
    const char* TypeName() const override { return kTypeName; }   \
                                                                  \
private:

class Component : public Object {
public:
    ~Component() override;

    virtual const char* TypeName() const = 0;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    /// The owning object's name and tag.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;

    /// Lifecycle, called by the scene through the dispatcher.
    /// Awake: once, when the object first is active in the hierarchy.
    virtual void Awake() {}
    /// OnEnable / OnDisable: whenever the component becomes active-and-enabled or stops being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// OnDestroy: when destroyed, if Awake ran.
    virtual void OnDestroy() {}

    /// Whether this component's own switch is on (always true for components without one).
    virtual bool enabledSelf() const { return true; }
    /// Active in the hierarchy and enabled.
    bool isActiveAndEnabled() const;

    bool awoken() const { return awoken_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable is owed
    size_t behaviourSlot_ = 0;   // index in the scene's behaviour table (behaviours only)
};

}  // namespace snip
