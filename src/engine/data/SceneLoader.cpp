/*
 * Turns JSON into game objects and back. BuildObject is the recursive centre: it makes an object,
 * reads its properties, adds components through the Registry and builds the children, while a
 * template instance first goes through TemplateLibrary and JsonPrefab. A context travels along
 * with the ids of one file and the path for errors, and ResolveRefs has to follow the last object.
 * DiscardBuilt undoes failed builds, except in ObjectBuilder, which leaves that to its caller.
 * Clone writes a tree with WriteObject and builds it again.
 */
#include "engine/data/SceneLoader.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Registry.h"

namespace snip {
namespace {

// BuildObject rejects keys outside this set, and ApplyOverrides takes them for component types, so
// a new object key needs an entry here as well as code that reads it.
const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "id", "transform",
                                           "components", "children", "template", "overrides"};

class FileContext;

class JsonPrefab final : public Prefab {
public:
    JsonPrefab(std::string name, Json tree, std::string file)
        : name_(std::move(name)), tree_(std::move(tree)), file_(std::move(file)) {}
    const std::string& name() const override { return name_; }
    GameObject* Build(Scene& scene, Transform* parent) const override;
    const Json& tree() const { return tree_; }
    const std::string& file() const { return file_; }

private:
    std::string name_;
    Json tree_;
    std::string file_;
};

struct TemplateState {
    std::string folder = "data/templates";
    std::unordered_map<std::string, PrefabRef> cache;
    std::vector<std::string> loading;  // guards against a template that contains itself
};
TemplateState& Templates() {
    static TemplateState s;
    return s;
}

class FileContext : public ReadContext {
public:
    using ReadContext::ReadContext;
    PrefabRef Template(const std::string& name) override { return TemplateLibrary::Get(name); }
};

// Sets just the parts that are present, so a template instance that gives only a position keeps
// the template's rotation and scale.
void ReadTransform(const Json& j, Transform& t, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("an object with position, rotation and scale", j);
    for (auto& [key, value] : j.items()) {
        // The scope adds the key to the error path until it is destroyed, so it must stay a named
        // local for the whole loop body.
        auto scope = ctx.At(key);
        if (key == "position") {
            Vec3 p;
            Codec<Vec3>::Read(value, p, ctx);
            t.SetLocalPosition(p);
        } else if (key == "rotation") {
            float r = 0;
            Codec<float>::Read(value, r, ctx);
            t.SetLocalRotation(r);
        } else if (key == "scale") {
            // One number scales x and y alike and a pair scales them apart, with z set to 1 in
            // both cases: 2 gives (2, 2, 1) and [2, 3] gives (2, 3, 1).
            if (value.is_number()) {
                float s = value.get<float>();
                t.SetLocalScale({s, s, 1});
            } else {
                Vec3 s;
                Codec<Vec3>::Read(value, s, ctx);
                if (value.size() == 2) s.z = 1;
                t.SetLocalScale(s);
            }
        } else {
            ctx.FailMessage("unknown transform field \"" + key + "\" (position, rotation, scale)");
        }
    }
}

std::string FieldList(const TypeInfo& info) {
    std::string s;
    for (auto& f : info.fields) s += (s.empty() ? "" : ", ") + f.name;
    return s.empty() ? "none" : s;
}

// Fields not named in the entry keep the value they have. An id is skipped because the callers
// define it before this runs, and the registry refuses fields called type or id, so neither can
// hide a field. Overrides pass allowType as false, which makes a type key there an unknown field.
void ReadFields(const Json& entry, Component& c, const TypeInfo& info, ReadContext& ctx, bool allowType) {
    for (auto& [key, value] : entry.items()) {
        if ((allowType && key == "type") || key == "id") continue;
        auto scope = ctx.At(key);
        const FieldInfo* f = info.FindField(key);
        if (!f) ctx.FailMessage("unknown field \"" + key + "\" of " + info.name + " (fields: " + FieldList(info) + ")");
        f->read(c, value, ctx);
    }
}

// Applies the keys that are present and leaves the rest alone, which lets it serve new objects,
// template instances and overrides alike. Each value is read into a local first, so a bad one
// throws before the setter runs.
void ReadObjectProps(const Json& j, GameObject& go, ReadContext& ctx) {
    if (j.contains("name")) {
        auto s = ctx.At("name");
        std::string n;
        Codec<std::string>::Read(j["name"], n, ctx);
        go.SetName(n);
    }
    if (j.contains("tag")) {
        auto s = ctx.At("tag");
        std::string t;
        Codec<std::string>::Read(j["tag"], t, ctx);
        go.SetTag(t);
    }
    if (j.contains("layer")) {
        auto s = ctx.At("layer");
        int l = 0;
        Codec<int>::Read(j["layer"], l, ctx);
        if (l < 0 || l > 31) ctx.Fail("a layer 0..31", j["layer"]);
        go.SetLayer(l);
    }
    if (j.contains("active")) {
        auto s = ctx.At("active");
        bool a = true;
        Codec<bool>::Read(j["active"], a, ctx);
        go.SetActive(a);
    }
    if (j.contains("transform")) {
        auto s = ctx.At("transform");
        ReadTransform(j["transform"], *go.transform(), ctx);
    }
    if (j.contains("id")) {
        auto s = ctx.At("id");
        // For a template instance or an override, this gives an object made by the template an id
        // in the outer file.
        ctx.DefineId(j["id"], &go);
    }
}

GameObject* BuildObject(Scene& scene, const Json& j, Transform* parent, ReadContext& ctx);

void AddComponents(const Json& list, GameObject& go, ReadContext& ctx) {
    auto scope = ctx.At("components");
    if (!list.is_array()) ctx.Fail("an array of components", list);
    for (size_t i = 0; i < list.size(); ++i) {
        auto s = ctx.At(i);
        const Json& entry = list[i];
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx.Fail("a component {\"type\": name, fields...}", entry);
        }
        std::string type = entry["type"].get<std::string>();
        const TypeInfo* info = Registry::Get().Find(type);
        if (!info) {
            auto ts = ctx.At("type");
            ctx.FailMessage("unknown component type \"" + type + "\"");
        }
        if (!info->create) {
            auto ts = ctx.At("type");
            ctx.FailMessage("the component type \"" + type + "\" cannot be made from data");
        }
        // Attached before its fields are read, so the object already owns the component if a field
        // fails, and both are discarded together.
        Component* c = go.Attach(info->create());
        if (entry.contains("id")) {
            auto is = ctx.At("id");
            ctx.DefineId(entry["id"], c);
        }
        ReadFields(entry, *c, *info, ctx, true);
    }
}

void AddChildren(Scene& scene, const Json& list, GameObject& go, ReadContext& ctx) {
    auto scope = ctx.At("children");
    if (!list.is_array()) ctx.Fail("an array of objects", list);
    for (size_t i = 0; i < list.size(); ++i) {
        auto s = ctx.At(i);
        BuildObject(scene, list[i], go.transform(), ctx);
    }
}

// "HingeJoint2D#1" -> the second HingeJoint2D of the object.
Component* FindComponentByKey(GameObject& go, const std::string& key, std::string& type) {
    // "HingeJoint2D#1" gives the type "HingeJoint2D" and index 1; without '#' the whole key is the
    // type and the index is 0.
    size_t hash = key.find('#');
    type = key.substr(0, hash);
    int index = hash == std::string::npos ? 0 : std::atoi(key.c_str() + hash + 1);
    int n = 0;
    // The earlier tests stop dead components and other types before n++ runs, so n counts live
    // matches only: for index 1 the first match compares 0 and the second 1.
    for (auto& c : go.components())
        if (c->alive() && type == c->TypeName() && n++ == index) return c.get();
    return nullptr;
}

// Changes parts of an instance already built. Object keys are set aside in props while component
// keys are applied at once, so component fields are written before the object's own properties.
void ApplyOverrides(const Json& overrides, GameObject& root, ReadContext& ctx) {
    auto scope = ctx.At("overrides");
    if (!overrides.is_object()) ctx.Fail("an object of child paths", overrides);
    for (auto& [path, body] : overrides.items()) {
        auto ps = ctx.At(path.empty() ? "\"\"" : path);
        Transform* t = path.empty() ? root.transform() : root.transform()->Find(path);
        if (!t) ctx.FailMessage("the template \"" + root.name() + "\" has no child \"" + path + "\"");
        GameObject& go = *t->gameObject();
        if (!body.is_object()) ctx.Fail("an object of properties and components", body);
        Json props = Json::object();
        for (auto& [key, value] : body.items()) {
            if (kObjectKeys.count(key)) {
                props[key] = value;
                continue;
            }
            auto cs = ctx.At(key);
            std::string type;
            Component* c = FindComponentByKey(go, key, type);
            const TypeInfo* info = Registry::Get().Find(type);
            if (!c || !info) ctx.FailMessage("the object \"" + go.name() + "\" has no component " + key);
            if (!value.is_object()) ctx.Fail("an object of field values", value);
            // Gives the template's component an id in the outer file, whose refs could not reach
            // it otherwise, because the template's own ids live in a separate context.
            if (value.contains("id")) {
                auto is = ctx.At("id");
                ctx.DefineId(value["id"], c);
            }
            ReadFields(value, *c, *info, ctx, false);
        }
        // These four are in kObjectKeys and so land in props, but ReadObjectProps does not read
        // them; without this check they would be dropped silently.
        for (auto& [key, value] : props.items())
            if (key == "components" || key == "children" || key == "template" || key == "overrides")
                ctx.FailMessage("\"" + key + "\" cannot be overridden here");
        ReadObjectProps(props, go, ctx);
    }
}

// Builds the template under its own context, then lays the instance's keys over the result.
// Overrides come last, so they can also reach the components and children that this instance adds.
GameObject* BuildTemplateInstance(Scene& scene, const Json& j, Transform* parent, ReadContext& ctx) {
    std::string name;
    {
        auto s = ctx.At("template");
        Codec<std::string>::Read(j["template"], name, ctx);
    }
    PrefabRef prefab;
    {
        auto s = ctx.At("template");
        prefab = ctx.Template(name);
    }
    GameObject* go = prefab->Build(scene, parent);
    ReadObjectProps(j, *go, ctx);
    if (j.contains("components")) AddComponents(j["components"], *go, ctx);
    if (j.contains("children")) AddChildren(scene, j["children"], *go, ctx);
    if (j.contains("overrides")) ApplyOverrides(j["overrides"], *go, ctx);
    return go;
}

// Builds one object and, through AddChildren, everything under it. Keys are checked before the
// object is created, so a misspelt one fails with nothing made at this level. After a deeper
// failure the half-built object stays in the scene until the entry point cleans up.
GameObject* BuildObject(Scene& scene, const Json& j, Transform* parent, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("an object {\"name\": ..., \"components\": [...]}", j);
    for (auto& [key, value] : j.items())
        if (!kObjectKeys.count(key)) {
            auto s = ctx.At(key);
            ctx.FailMessage("unknown object key \"" + key +
                            "\" (name, tag, layer, active, id, transform, components, children, template, overrides)");
        }
    if (j.contains("template")) return BuildTemplateInstance(scene, j, parent, ctx);
    if (j.contains("overrides")) {
        auto s = ctx.At("overrides");
        ctx.FailMessage("overrides apply only to a template instance");
    }
    GameObject* go = scene.CreateForBuild("GameObject", parent);
    ReadObjectProps(j, *go, ctx);
    if (j.contains("components")) AddComponents(j["components"], *go, ctx);
    if (j.contains("children")) AddChildren(scene, j["children"], *go, ctx);
    return go;
}

// Removes whatever a failed build left under `parent` (or at the root) beyond the
// first `keep` entries, including an object whose build stopped half-way.
void DiscardBuilt(Scene& scene, Transform* parent, size_t keep) {
    // Gathered first, because destroying objects could change the list being walked. With keep 3
    // and five roots, entries 3 and 4 are removed.
    std::vector<GameObject*> extra;
    if (parent) {
        for (size_t i = keep; i < parent->children().size(); ++i) extra.push_back(parent->children()[i]->gameObject());
    } else {
        for (size_t i = keep; i < scene.roots().size(); ++i) extra.push_back(scene.roots()[i]);
    }
    for (GameObject* g : extra)
        if (g->alive()) scene.DestroyImmediate(g);
}
size_t Count(Scene& scene, Transform* parent) { return parent ? parent->children().size() : scene.roots().size(); }

// A new context for each call keeps ids local to one instance, so two instances of a template can
// define the same ids. Refs inside the template are resolved before the outer file reads on.
GameObject* JsonPrefab::Build(Scene& scene, Transform* parent) const {
    FileContext ctx(file_);
    size_t before = Count(scene, parent);
    try {
        GameObject* go = BuildObject(scene, tree_, parent, ctx);
        ctx.ResolveRefs();
        return go;
    } catch (...) {
        DiscardBuilt(scene, parent, before);
        throw;
    }
}

}  // namespace

// ------------------------------------------------------------------ templates

void TemplateLibrary::SetFolder(std::string folder) {
    Templates().folder = std::move(folder);
    // The cache is keyed by name alone, so entries from the old folder would otherwise answer for
    // the new one.
    Templates().cache.clear();
}
const std::string& TemplateLibrary::folder() { return Templates().folder; }
void TemplateLibrary::ClearCache() { Templates().cache.clear(); }

// Goes straight into the cache without the trial build that Get makes, replacing an entry of the
// same name; Get then finds it without reading a file.
PrefabRef TemplateLibrary::FromJson(const std::string& name, Json tree, std::string file) {
    auto p = std::make_shared<JsonPrefab>(name, std::move(tree), std::move(file));
    Templates().cache[name] = p;
    return p;
}

PrefabRef TemplateLibrary::Get(const std::string& name) {
    auto& st = Templates();
    if (auto it = st.cache.find(name); it != st.cache.end()) return it->second;
    std::string file = st.folder + "/" + name + ".json";
    // A template enters the cache only after its trial build, so one still being built is found
    // here instead. If rope contains knot and knot contains rope, loading is {rope, knot} when
    // rope is asked for again, and this throws instead of recursing without end.
    if (std::find(st.loading.begin(), st.loading.end(), name) != st.loading.end())
        throw LoadError(file, "", "the template \"" + name + "\" contains itself");
    std::error_code ec;
    Json tree;
    try {
        tree = ReadJsonFile(file);
    } catch (const LoadError&) {
        throw LoadError(file, "", "no template named \"" + name + "\" (cannot read " + file + ")");
    }
    auto prefab = std::make_shared<JsonPrefab>(name, std::move(tree), file);
    // Build it once into a scratch scene so that a broken template is reported
    // where it is named, not later in the middle of play.
    st.loading.push_back(name);
    try {
        Scene scratch;
        // The scratch scene is a local of this block, so the active-scene pointer must not be left
        // on it.
        if (Scene::Active() == &scratch) Scene::SetActive(nullptr);
        GameObject* go = prefab->Build(scratch, nullptr);
        (void)go;
    } catch (...) {
        // The name has to come off on failure too, or the next try would be reported as a template
        // that contains itself.
        st.loading.pop_back();
        throw;
    }
    st.loading.pop_back();
    st.cache[name] = prefab;
    return prefab;
}

// ------------------------------------------------------------------ scenes

std::vector<GameObject*> SceneLoader::BuildScene(Scene& scene, const Json& doc, const std::string& file) {
    FileContext ctx(file);
    if (!doc.is_object() || !doc.contains("objects")) ctx.Fail("a scene {\"name\": ..., \"objects\": [...]}", doc);
    for (auto& [key, value] : doc.items())
        if (key != "objects" && key != "name" && key != "comment") {
            auto s = ctx.At(key);
            ctx.FailMessage("unknown scene key \"" + key + "\" (name, objects)");
        }
    const Json& list = doc["objects"];
    auto scope = ctx.At("objects");
    if (!list.is_array()) ctx.Fail("an array of objects", list);
    std::vector<GameObject*> roots;
    size_t before = Count(scene, nullptr);
    try {
        for (size_t i = 0; i < list.size(); ++i) {
            auto s = ctx.At(i);
            roots.push_back(BuildObject(scene, list[i], nullptr, ctx));
        }
        // Runs after the last object, so object 0 can refer to an id that object 5 defines.
        ctx.ResolveRefs();
    } catch (...) {
        DiscardBuilt(scene, nullptr, before);
        throw;
    }
    return roots;
}

// Each registered field that has a templates function appends what it holds, and components of
// unregistered types are passed over. Duplicates are dropped afterwards by keeping the first of
// equal entries.
std::vector<PrefabRef> SceneLoader::TemplatesHeldBy(const std::vector<GameObject*>& roots) {
    std::vector<PrefabRef> out;
    const Registry& registry = Registry::Get();
    for (GameObject* root : roots)
        root->Walk(true, [&](const GameObject* g) {
            for (const auto& c : g->components())
                if (const TypeInfo* info = c ? registry.Of(*c) : nullptr)
                    for (const FieldInfo& f : info->fields)
                        if (f.templates) f.templates(*c, out);
            return true;
        });
    std::vector<PrefabRef> unique;
    for (PrefabRef& p : out)
        if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(std::move(p));
    return unique;
}

std::vector<GameObject*> SceneLoader::BuildScene(Scene& scene, const std::string& file) {
    return BuildScene(scene, ReadJsonFile(file), file);
}

// Activation starts only when the whole file is built, so an error while building leaves nothing
// activated. Only a LoadError becomes a false result; other exceptions go on to the caller.
bool SceneLoader::LoadScene(Scene& scene, const std::string& file) {
    try {
        auto roots = BuildScene(scene, file);
        for (GameObject* r : roots) scene.Activate(r);
        return true;
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return false;
    }
}

// ------------------------------------------------------------------ piece by piece

ObjectBuilder::ObjectBuilder(Scene& scene, std::string file)
    : scene_(scene), ctx_(std::make_unique<FileContext>(std::move(file))) {}
ObjectBuilder::~ObjectBuilder() = default;

GameObject* ObjectBuilder::Build(const Json& object, Transform* parent, const std::vector<std::string>& path) {
    // A deque makes each scope in place and does not move the earlier ones as it grows. They last
    // until the return, so errors inside the object carry the caller's path.
    std::deque<ReadContext::PathScope> scopes;
    for (const std::string& part : path) scopes.emplace_back(*ctx_, part);
    return BuildObject(scene_, object, parent, *ctx_);
}

void ObjectBuilder::Finish() { ctx_->ResolveRefs(); }

// ------------------------------------------------------------------ copies

namespace {
// Numbers an object, its components and then its children, depth first. The size is read before
// the new entry is inserted, so ids start at "1" and do not repeat: an object with two components
// takes 1 to 3 and its first child 4.
void AssignIds(const GameObject& go, WriteContext& ctx) {
    ctx.ids[&go] = std::to_string(ctx.ids.size() + 1);
    for (auto& c : go.components()) ctx.ids[c.get()] = std::to_string(ctx.ids.size() + 1);
    for (Transform* t : go.transform()->children()) AssignIds(*t->gameObject(), ctx);
}
}  // namespace

Json SceneLoader::WriteObject(const GameObject& go, WriteContext& ctx) {
    // Only the outermost call finds ids empty. The whole tree is numbered before any field is
    // written, so a reference to an object further on gets its id instead of counting as external.
    // Each tree needs a new context, since ids left from another would skip this step.
    if (ctx.ids.empty()) AssignIds(go, ctx);
    Json j;
    j["name"] = go.name();
    j["tag"] = go.tag();
    j["layer"] = go.layer();
    j["active"] = go.activeSelf();
    j["id"] = ctx.ids[&go];
    const Transform& t = *go.transform();
    j["transform"] = {{"position", Codec<Vec3>::Write(t.localPosition(), ctx)},
                      {"rotation", t.localRotation()},
                      {"scale", Codec<Vec3>::Write(t.localScale(), ctx)}};
    Json comps = Json::array();
    for (auto& c : go.components()) {
        // The Transform is already written under "transform" above, and dead components are not
        // copied.
        if (!c->alive() || dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* info = Registry::Get().Of(*c);
        // A type without create could be written but not built again, so it is refused here.
        if (!info || !info->create)
            throw std::logic_error(std::string("cannot copy a component of type ") + c->TypeName() +
                                   " that is not registered");
        Json e;
        e["type"] = info->name;
        e["id"] = ctx.ids[c.get()];
        for (auto& f : info->fields) e[f.name] = f.write(*c, ctx);
        comps.push_back(std::move(e));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    for (Transform* child : t.children()) kids.push_back(WriteObject(*child->gameObject(), ctx));
    j["children"] = std::move(kids);
    return j;
}

namespace {
// References to a Transform are written as its object's id (the reader turns an
// object id into the Transform component on its own).
class CopyWriteContext : public WriteContext {
public:
    // A Transform has no entry under "components", so the number AssignIds gave it is not defined
    // when the JSON is read back; its object's id is written instead. One outside the tree goes to
    // the base class.
    Json RefJson(const Object* o) override {
        if (auto* t = dynamic_cast<const Transform*>(o)) {
            if (auto it = ids.find(t->gameObject()); it != ids.end()) return Json{{"ref", it->second}};
        }
        return WriteContext::RefJson(o);
    }
};
}  // namespace

// The JSON is complete before the first new object is made, so a copy placed under the original
// does not take itself in, and a failure to write leaves the scene untouched.
GameObject* SceneLoader::Clone(Scene& scene, const GameObject& original, Transform* parent) {
    CopyWriteContext wctx;
    Json tree = WriteObject(original, wctx);
    FileContext rctx("<copy of " + original.name() + ">");
    // Objects outside the tree have no id in the JSON, so the reader needs the recorded externals
    // to link the copy to the same ones.
    rctx.externals = wctx.externals;
    GameObject* go = nullptr;
    size_t before = Count(scene, parent);
    try {
        go = BuildObject(scene, tree, parent, rctx);
        rctx.ResolveRefs();
    } catch (...) {
        DiscardBuilt(scene, parent, before);
        throw;
    }
    // Reading the JSON gave the copy the original's name, so the suffix is set last: "Candy"
    // becomes "Candy(Clone)".
    go->SetName(original.name() + "(Clone)");
    return go;
}

void SceneLoader::InstallCloner() {
    Scene::SetCloner([](Scene& s, const GameObject& o, Transform* p) { return Clone(s, o, p); });
}

}  // namespace snip
