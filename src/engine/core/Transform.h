// `Transform`: position, rotation about the view axis and scale of a GameObject,
// relative to its parent, and its ordered children. World values are composed
// through the parents on demand. Units: world units and degrees.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace snip {

class Transform final : public Component {
    SNIP_COMPONENT(Transform)
public:
    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    /// Rotation about the view axis in degrees, counter-clockwise.
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // World values.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3(p, position().z)); }
    float rotation() const;
    void SetRotation(float degrees);
    /// Product of the scales up the hierarchy (ignores shear).
    Vec3 lossyScale() const;

    /// World direction of the local x and y axes (unit length).
    Vec2 right() const;
    Vec2 up() const;

    /// Local point of this transform to world, and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec2 TransformPoint(Vec2 local) const { return TransformPoint(Vec3(local)).xy(); }
    Vec2 InverseTransformPoint(Vec2 world) const { return InverseTransformPoint(Vec3(world)).xy(); }
    /// Local direction (rotation and scale, no translation) to world.
    Vec2 TransformDirection(Vec2 local) const;
    Vec2 InverseTransformDirection(Vec2 world) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Moves under `p` (null: to the scene root), at the end of its children.
    /// With `worldPositionStays` the world pose is kept, else the local one.
    void SetParent(Transform* p, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Throws std::out_of_range for a bad index.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Child by name, or by a path of names separated by '/'; null if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    /// Counts every change of this transform's local values (physics uses it to
    /// notice objects moved by code).
    unsigned version() const { return version_; }

private:
    friend class GameObject;
    friend class Scene;
    void Touch() { ++version_; }

    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned version_ = 0;
};

}  // namespace snip
