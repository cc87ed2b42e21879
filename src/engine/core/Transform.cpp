/*
 * Composes world poses on demand by walking up the parent chain, and edits the ordered lists that
 * form the hierarchy. The world setters convert to local values and go through the local setters,
 * which bump the change counter of this transform but not of its children. A root's place is kept
 * in the scene's root list instead of a parent's child list.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace snip {
namespace {
// Gives 0 for a scale of almost zero, so mapping back through a flattened axis yields 0 instead of
// a division by zero.
float SafeInv(float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; }
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    Touch();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
}

// Scales, rotates, then translates, and repeats this in the parent. With scale 2, rotation 90 and
// position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec3 Transform::TransformPoint(Vec3 v) const {
    Vec2 scaled{v.x * localScale_.x, v.y * localScale_.y};
    Vec2 r = scaled.Rotated(localRotation_);
    Vec3 inParent{localPosition_.x + r.x, localPosition_.y + r.y, localPosition_.z + v.z * localScale_.z};
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the outermost parent inwards, with the steps reversed: (5, 2) in the
// example there goes back through (0, 2) and (2, 0) to (1, 0).
Vec3 Transform::InverseTransformPoint(Vec3 w) const {
    Vec3 q = parent_ ? parent_->InverseTransformPoint(w) : w;
    Vec2 d = Vec2{q.x - localPosition_.x, q.y - localPosition_.y}.Rotated(-localRotation_);
    return {d.x * SafeInv(localScale_.x), d.y * SafeInv(localScale_.y),
            (q.z - localPosition_.z) * SafeInv(localScale_.z)};
}

Vec2 Transform::TransformDirection(Vec2 local) const { return local.Rotated(rotation()); }
Vec2 Transform::InverseTransformDirection(Vec2 world) const { return world.Rotated(-rotation()); }

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

// Angles are summed without wrapping, so 350 under a parent at 20 reads as 370.
float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

void Transform::SetRotation(float degrees) {
    SetLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec2 Transform::right() const { return Vec2{1, 0}.Rotated(rotation()); }
Vec2 Transform::up() const { return Vec2{0, 1}.Rotated(rotation()); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Transform child index " + std::to_string(index) + " out of range (" +
                                std::to_string(childCount()) + " children)");
    return children_[static_cast<size_t>(index)];
}

// A transform counts as a child of itself, which is how SetParent also rejects being given its own
// transform.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && p->IsChildOf(this)) throw std::invalid_argument("SetParent would make '" + name() + "' its own ancestor");
    // The world pose has to be read while parent_ still names the old parent, since these calls
    // walk that chain.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    GameObject* go = gameObject();
    Scene* scene = go->scene();
    scene->DetachFromParent(*go);
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
    } else {
        scene->roots_.push_back(go);
    }
    if (worldPositionStays) {
        if (p) {
            Vec3 ps = p->lossyScale();
            localPosition_ = p->InverseTransformPoint(wp);
            localRotation_ = wr - p->rotation();
            // A world scale of 6 under a parent of world scale 2 is stored as 3.
            localScale_ = {ws.x * SafeInv(ps.x), ws.y * SafeInv(ps.y), ws.z * SafeInv(ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    Touch();
    // An object still being built skips this, as its callbacks wait for Scene::Activate. A root is
    // treated as having an active parent.
    if (!go->building_) scene->RefreshActive(*go, p ? p->gameObject()->activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
        auto it = std::find(list->begin(), list->end(), this);
        return static_cast<int>(it - list->begin());
    }
    auto& roots = gameObject()->scene()->roots();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    // Generic because children are held as Transform pointers and roots as GameObject pointers.
    auto move = [&](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so the index is the final position: in a list of 3, index 5
        // becomes 2, the end.
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (parent_) {
        move(parent_->children_, this);
    } else {
        move(gameObject()->scene()->roots_, gameObject());
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Matches one path part per level, and the first child with that name wins without backtracking.
// For "a/b" it steps to child "a", then to its child "b"; an empty path gives this transform
// itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

}  // namespace snip
