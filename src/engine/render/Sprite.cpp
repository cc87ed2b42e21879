/*
 * Keeps sprite descriptions by name in one process-wide table and fills it from JSON sheets.
 * LoadSheet reads each entry with ReadSprite and enters it with Define, and the Codec resolves
 * names through Get. Since an unknown name yields a placeholder rather than an error, sheets have
 * to be loaded before the data that names their sprites: a placeholder already handed out is not
 * swapped when the real sprite is defined.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/data/Codec.h"

namespace snip {
namespace {
struct SpriteTable {
    std::unordered_map<std::string, SpriteRef> known;
    std::unordered_map<std::string, SpriteRef> placeholders;  // one per missing name, warned once
};
SpriteTable& KnownSprites() {
    static SpriteTable t;
    return t;
}

// Keys that are absent leave the members of s as they came in, so a fresh Sprite keeps its
// defaults.
void ReadSprite(const std::string& name, const Json& j, ReadContext& ctx, Sprite& s) {
    s.name = name;
    if (!j.is_object()) ctx.Fail("an object with \"file\", \"size\" and \"pivot\"", j);
    if (auto it = j.find("file"); it != j.end()) {
        auto scope = ctx.At("file");
        Codec<std::string>::Read(*it, s.file, ctx);
    }
    if (auto it = j.find("size"); it != j.end()) {
        auto scope = ctx.At("size");
        Codec<Vec2>::Read(*it, s.size, ctx);
    }
    if (auto it = j.find("pivot"); it != j.end()) {
        auto scope = ctx.At("pivot");
        Codec<Vec2>::Read(*it, s.pivot, ctx);
    }
    if (auto it = j.find("border"); it != j.end()) {
        auto scope = ctx.At("border");
        std::vector<float> b;
        Codec<std::vector<float>>::Read(*it, b, ctx);
        // Exactly four numbers are required, because the loop below reads b[0] to b[3].
        if (b.size() != 4) ctx.Fail("[left, bottom, right, top]", *it);
        for (int i = 0; i < 4; ++i) s.border[i] = b[i];
    }
}
}  // namespace

bool Sprites::LoadSheet(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Sprite sheet not found: " + path);
        return false;
    }
    try {
        Json doc = Json::parse(in);
        ReadContext ctx(path);
        if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object())
            ctx.Fail("an object with \"sprites\": {name: {...}}", doc);
        auto scope = ctx.At("sprites");
        // Holds the sprites back until the whole sheet is read: if the third of five entries
        // throws, none of the five is defined.
        std::vector<Sprite> read;
        for (auto& [name, j] : doc["sprites"].items()) {
            auto inner = ctx.At(name);
            Sprite s;
            ReadSprite(name, j, ctx, s);
            read.push_back(std::move(s));
        }
        for (auto& s : read) Define(std::move(s));
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Sprite sheet not loaded: ") + e.what());
        return false;
    }
}

// Defined sprites win over placeholders. A missing name is stored on its first lookup, so later
// ones return the same object without a warning until Define or Clear removes it.
SpriteRef Sprites::Get(const std::string& name) {
    auto& t = KnownSprites();
    if (auto it = t.known.find(name); it != t.known.end()) return it->second;
    if (auto it = t.placeholders.find(name); it != t.placeholders.end()) return it->second;
    Log::Warning("Sprite '" + name + "' is not in the sprite sheet; a placeholder is drawn");
    auto s = std::make_shared<Sprite>();
    s->name = name;
    SpriteRef ref = s;
    t.placeholders.emplace(name, ref);
    return ref;
}

bool Sprites::Has(const std::string& name) { return KnownSprites().known.count(name) > 0; }

void Sprites::Define(Sprite s) {
    auto& t = KnownSprites();
    // The name is copied because the assignment below evaluates its right side first, which moves
    // s, name included, before the key is looked up.
    std::string name = s.name;
    t.placeholders.erase(name);
    t.known[name] = std::make_shared<const Sprite>(std::move(s));
}

std::vector<SpriteRef> Sprites::All() {
    std::vector<SpriteRef> out;
    for (auto& [name, s] : KnownSprites().known) out.push_back(s);
    std::sort(out.begin(), out.end(), [](const SpriteRef& a, const SpriteRef& b) { return a->name < b->name; });
    return out;
}

// Sprites still held elsewhere stay alive; only the table lets go, and missing names warn again.
void Sprites::Clear() {
    KnownSprites().known.clear();
    KnownSprites().placeholders.clear();
}

std::string Codec<SpriteRef>::Expected() { return "a sprite name or null"; }

void Codec<SpriteRef>::Read(const Json& j, SpriteRef& v, ReadContext& c) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) c.Fail(Expected(), j);
    // An unknown name does not fail here, since Get answers it with a placeholder.
    v = Sprites::Get(j.get<std::string>());
}

Json Codec<SpriteRef>::Write(const SpriteRef& v, WriteContext&) { return v ? Json(v->name) : Json(); }

}  // namespace snip
