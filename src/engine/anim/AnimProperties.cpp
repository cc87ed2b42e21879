/*
 * Keeps process-wide tables that turn a property name and a keyed value into a change on a game
 * object. A name leads to an entry whose function does the change. Colour and sprite entries don't
 * touch a component themselves: they go through ordered target lists, where the first target that
 * finds its component on the object ends the search. The tables fill with the engine's own entries
 * on first use, and later registrations add to them.
 */
#include "engine/anim/AnimProperties.h"

#include <map>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace snip {
namespace {
struct Tables {
    std::map<std::string, AnimProperties::Entry> props;
    std::vector<std::pair<std::function<bool(GameObject&, Color&)>, std::function<bool(GameObject&, Color)>>> colors;
    std::vector<std::function<bool(GameObject&, const SpriteRef&)>> sprites;
    Tables();
};

// Built on the first call, so another file's static initialiser can register before main without
// depending on initialisation order.
Tables& T() {
    static Tables t;
    return t;
}

// Takes the tables as a parameter because the constructor calls it: going through T() there would
// re-enter the static while it is still being initialised.
void Put(Tables& t, const std::string& name, AnimValueKind kind, AnimProperties::Apply apply) {
    t.props[name] = AnimProperties::Entry{name, kind, std::move(apply)};
}

Tables::Tables() {
    Put(*this, "localPosition", AnimValueKind::Vector, [](GameObject& g, const AnimValue& v) {
        Transform* t = g.transform();
        // Components the key lacks keep their current value: a two-number key (5, 7) on an object
        // at z = 3 gives (5, 7, 3).
        t->SetLocalPosition(v.vec3(t->localPosition()));
    });
    // Applied by the animator itself (it keeps what it added); listed here so that data may name it.
    Put(*this, "positionOffset", AnimValueKind::Vector, nullptr);
    Put(*this, "scale", AnimValueKind::Vector, [](GameObject& g, const AnimValue& v) {
        Transform* t = g.transform();
        t->SetLocalScale(v.vec3(t->localScale()));
    });
    Put(*this, "rotation", AnimValueKind::Number,
        [](GameObject& g, const AnimValue& v) { g.transform()->SetLocalRotation(v.v[0]); });
    Put(*this, "color", AnimValueKind::Color,
        [](GameObject& g, const AnimValue& v) { AnimProperties::SetColor(g, v.color()); });
    Put(*this, "alpha", AnimValueKind::Number, [](GameObject& g, const AnimValue& v) {
        Color c;
        // Reads the whole colour first so that red, green and blue survive; an object without a
        // colour target is left alone.
        if (AnimProperties::GetColor(g, c)) {
            c.a = v.v[0];
            AnimProperties::SetColor(g, c);
        }
    });
    Put(*this, "sprite", AnimValueKind::Text, [](GameObject& g, const AnimValue& v) {
        AnimProperties::SetSprite(g, v.text.empty() ? SpriteRef() : Sprites::Get(v.text));
    });
    Put(*this, "active", AnimValueKind::Bool, [](GameObject& g, const AnimValue& v) {
        if (g.activeSelf() != v.flag) g.SetActive(v.flag);
    });

    // Registered first, so on an object that also has a later target's component, the sprite
    // renderer takes the colour.
    colors.emplace_back(
        [](GameObject& g, Color& out) {
            auto* r = g.GetComponent<SpriteRenderer>();
            if (r) out = r->color;
            return r != nullptr;
        },
        [](GameObject& g, Color c) {
            auto* r = g.GetComponent<SpriteRenderer>();
            if (r) r->color = c;
            return r != nullptr;
        });
    sprites.emplace_back([](GameObject& g, const SpriteRef& s) {
        auto* r = g.GetComponent<SpriteRenderer>();
        if (r) r->sprite = s;
        return r != nullptr;
    });
}
}  // namespace

void AnimProperties::Add(const std::string& name, AnimValueKind kind, Apply apply) {
    Put(T(), name, kind, std::move(apply));
}

// The entry's apply may be empty, as for "positionOffset", and calling it then would throw
// std::bad_function_call. The pointer survives later additions, since map nodes don't move, but
// replacing the property changes the entry behind it.
const AnimProperties::Entry* AnimProperties::Find(const std::string& name) {
    auto& p = T().props;
    auto it = p.find(name);
    return it == p.end() ? nullptr : &it->second;
}

// Names come out in the map's sorted order, not in order of registration.
std::vector<std::string> AnimProperties::Names() {
    std::vector<std::string> out;
    for (auto& [n, e] : T().props) out.push_back(n);
    return out;
}

// On false, `out` keeps what the caller put there.
bool AnimProperties::GetColor(GameObject& g, Color& out) {
    for (auto& [get, set] : T().colors)
        if (get(g, out)) return true;
    return false;
}

bool AnimProperties::SetColor(GameObject& g, Color c) {
    for (auto& [get, set] : T().colors)
        if (set(g, c)) return true;
    return false;
}

bool AnimProperties::SetSprite(GameObject& g, const SpriteRef& s) {
    for (auto& set : T().sprites)
        if (set(g, s)) return true;
    return false;
}

void AnimProperties::AddColorTargetErased(std::function<bool(GameObject&, Color&)> get,
                                          std::function<bool(GameObject&, Color)> set) {
    T().colors.emplace_back(std::move(get), std::move(set));
}

void AnimProperties::AddSpriteTargetErased(std::function<bool(GameObject&, const SpriteRef&)> set) {
    T().sprites.push_back(std::move(set));
}

}  // namespace snip
