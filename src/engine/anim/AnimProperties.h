// The properties an animation state may key, by name, and how each is applied
// to the object a track points at. The engine adds the transform, sprite
// renderer and active-flag properties; other modules plug in their own (the UI
// adds its Image as a colour and sprite target, or a property of its own):
//
//   AnimProperties::AddColorTarget<Image>([](const Image& i) { return i.color; },
//                                         [](Image& i, Color c) { i.color = c; });
//   AnimProperties::Add("anchoredPosition", AnimValueKind::Vector, [](GameObject& g, const AnimValue& v) {...});
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace snip {

/// What a key holds: one number, 2 or 3 numbers, a colour, a name (sprites), a flag.
/// Numbers, vectors and colours are interpolated linearly between keys; names and flags step.
enum class AnimValueKind { Number, Vector, Color, Text, Bool };

struct AnimValue {
    float v[4] = {0, 0, 0, 0};  // Number: v[0]; Vector: v[0..count-1]; Color: r, g, b, a
    int count = 0;
    std::string text;  // Text: a sprite name ("" for none)
    bool flag = false;
    Vec3 vec3(Vec3 keep) const {
        return {count > 0 ? v[0] : keep.x, count > 1 ? v[1] : keep.y, count > 2 ? v[2] : keep.z};
    }
    Color color() const { return {v[0], v[1], v[2], v[3]}; }
};

class AnimProperties {
public:
    using Apply = std::function<void(GameObject&, const AnimValue&)>;
    struct Entry {
        std::string name;
        AnimValueKind kind;
        Apply apply;
    };
    /// Adds or replaces a property.
    static void Add(const std::string& name, AnimValueKind kind, Apply apply);
    /// Null when unknown.
    static const Entry* Find(const std::string& name);
    static std::vector<std::string> Names();

    /// A component type whose colour "color" and "alpha" keys set (first match on the object wins).
    template <class T>
    static void AddColorTarget(std::function<Color(const T&)> get, std::function<void(T&, Color)> set) {
        AddColorTargetErased(
            [get](GameObject& g, Color& out) {
                T* t = g.GetComponent<T>();
                if (t) out = get(*t);
                return t != nullptr;
            },
            [set](GameObject& g, Color c) {
                T* t = g.GetComponent<T>();
                if (t) set(*t, c);
                return t != nullptr;
            });
    }
    /// A component type whose sprite "sprite" keys set.
    template <class T>
    static void AddSpriteTarget(std::function<void(T&, SpriteRef)> set) {
        AddSpriteTargetErased([set](GameObject& g, const SpriteRef& s) {
            T* t = g.GetComponent<T>();
            if (t) set(*t, s);
            return t != nullptr;
        });
    }

    /// The colour of the object's first colour target; false when it has none.
    static bool GetColor(GameObject& g, Color& out);
    static bool SetColor(GameObject& g, Color c);
    static bool SetSprite(GameObject& g, const SpriteRef& s);

private:
    static void AddColorTargetErased(std::function<bool(GameObject&, Color&)> get,
                                     std::function<bool(GameObject&, Color)> set);
    static void AddSpriteTargetErased(std::function<bool(GameObject&, const SpriteRef&)> set);
};

}  // namespace snip
