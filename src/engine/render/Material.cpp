/*
 * Keeps materials by name in one process-wide table and reads them from JSON. LoadTable parses a
 * file through Read and enters the results with Define; Get serves lookups, also those of the
 * Codec when a field holds a name. Names not found get a placeholder, kept apart from the defined
 * materials so that Has and All leave it out. Materials are handed out as shared pointers, so an
 * edit to one is seen by its other holders.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/data/Codec.h"

namespace snip {
namespace {
struct MaterialTable {
    std::unordered_map<std::string, MaterialRef> known;
    std::unordered_map<std::string, MaterialRef> placeholders;
};
MaterialTable& Table() {
    static MaterialTable t;
    return t;
}
}  // namespace

Color Material::GetColor(const std::string& property) const {
    if (auto it = colors_.find(property); it != colors_.end()) return it->second;
    // The set outlives the call and is keyed by material name plus property, so clones, which keep
    // the name, share one warning.
    static std::set<std::string> warned;
    if (warned.insert(name + "/" + property).second)
        Log::Warning("Material '" + name + "' has no colour property '" + property + "'");
    return Color{0, 0, 0, 0};
}

Color Material::color() const {
    auto it = colors_.find("_Color");
    return it != colors_.end() ? it->second : Color::White();
}

MaterialRef Materials::Read(const std::string& name, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("an object with \"texture\", \"colors\" and \"tiling\"", j);
    auto m = std::make_shared<Material>(name);
    if (auto it = j.find("texture"); it != j.end()) {
        auto scope = ctx.At("texture");
        // A null texture leaves mainTexture empty, as a missing key does.
        if (!it->is_null()) Codec<std::string>::Read(*it, m->mainTexture, ctx);
    }
    if (auto it = j.find("tiling"); it != j.end()) {
        auto scope = ctx.At("tiling");
        Codec<Vec2>::Read(*it, m->mainTextureScale, ctx);
    }
    if (auto it = j.find("offset"); it != j.end()) {
        auto scope = ctx.At("offset");
        Codec<Vec2>::Read(*it, m->mainTextureOffset, ctx);
    }
    if (auto it = j.find("colors"); it != j.end()) {
        auto scope = ctx.At("colors");
        if (!it->is_object()) ctx.Fail("an object of colour properties", *it);
        for (auto& [prop, value] : it->items()) {
            auto inner = ctx.At(prop);
            Color c;
            Codec<Color>::Read(value, c, ctx);
            m->SetColor(prop, c);
        }
    }
    return m;
}

bool Materials::LoadTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Material table not found: " + path);
        return false;
    }
    try {
        Json doc = Json::parse(in);
        ReadContext ctx(path);
        if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_object())
            ctx.Fail("an object with \"materials\": {name: {...}}", doc);
        auto scope = ctx.At("materials");
        // Entries are collected first and defined only after the last was read, so an exception
        // halfway leaves the table as it was. On success, names already in the table are replaced
        // and others stay.
        std::vector<MaterialRef> read;
        for (auto& [name, j] : doc["materials"].items()) {
            auto inner = ctx.At(name);
            read.push_back(Read(name, j, ctx));
        }
        for (auto& m : read) Define(m);
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Material table not loaded: ") + e.what());
        return false;
    }
}

MaterialRef Materials::Get(const std::string& name) {
    auto& t = Table();
    if (auto it = t.known.find(name); it != t.known.end()) return it->second;
    if (auto it = t.placeholders.find(name); it != t.placeholders.end()) return it->second;
    Log::Warning("Material '" + name + "' is not in the material table; plain white is used");
    auto m = std::make_shared<Material>(name);
    m->SetColor("_Color", Color::White());
    // Both colours are set so that GetColor finds either one instead of warning and returning
    // transparent black.
    m->SetColor("_TintColor", Color::White());
    t.placeholders.emplace(name, m);
    return m;
}

bool Materials::Has(const std::string& name) { return Table().known.count(name) > 0; }

// Replacing an entry does not reach code that already holds the old material or placeholder; it
// keeps that one until it calls Get again. Null is ignored.
void Materials::Define(MaterialRef m) {
    if (!m) return;
    auto& t = Table();
    t.placeholders.erase(m->name);
    // std::move by itself moves nothing, so m->name is still readable as the key; only the
    // assignment empties the pointer.
    t.known[m->name] = std::move(m);
}

std::vector<MaterialRef> Materials::All() {
    std::vector<MaterialRef> out;
    for (auto& [name, m] : Table().known) out.push_back(m);
    // An unordered_map has no dependable order, hence the sort.
    std::sort(out.begin(), out.end(), [](const MaterialRef& a, const MaterialRef& b) { return a->name < b->name; });
    return out;
}

void Materials::Clear() {
    Table().known.clear();
    Table().placeholders.clear();
}

std::string Codec<MaterialRef>::Expected() { return "a material name, a material object or null"; }

void Codec<MaterialRef>::Read(const Json& j, MaterialRef& v, ReadContext& c) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (j.is_string()) {
        v = Materials::Get(j.get<std::string>());
        return;
    }
    if (!j.is_object()) c.Fail(Expected(), j);
    // An inline material does not enter the table, even when it carries a "name"; without one it
    // is called "inline".
    v = Materials::Read(j.value("name", std::string("inline")), j, c);
}

Json Codec<MaterialRef>::Write(const MaterialRef& v, WriteContext&) { return v ? Json(v->name) : Json(); }

}  // namespace snip
