// Builds object trees from JSON: scene files, templates (prefabs) and copies of
// scene objects. Object form:
//   {"name": "Candy", "tag": "Candy", "layer": 0, "active": true, "id": "candy",
//    "transform": {"position": [x, y, z], "rotation": degrees, "scale": [sx, sy]},
//    "components": [{"type": "Rigidbody2D", "id": "body", "mass": 1}, ...],
//    "children": [ ...objects... ]}
// A template instance: {"template": "chain_link", ...any of the keys above...,
//    "overrides": {"": {"Rigidbody2D": {"mass": 2}}, "Core": {"active": false, "CircleCollider2D": {"radius": 0.1}}}}
// where each override key is a child path ("" for the instance itself); a component
// key may carry "#n" for the n-th component of that type ("HingeJoint2D#1").
// References are {"ref": id} with ids local to the file.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/data/CodecFwd.h"

namespace snip {

/// Templates by name from a folder (data/templates/NAME.json), loaded once.
class TemplateLibrary {
public:
    static void SetFolder(std::string folder);
    static const std::string& folder();
    /// The template, loaded and checked on first use; throws LoadError.
    static PrefabRef Get(const std::string& name);
    /// A template made from JSON in memory (tests, tools).
    static PrefabRef FromJson(const std::string& name, Json tree, std::string file = "<memory>");
    static void ClearCache();
};

class SceneLoader {
public:
    /// Builds the objects of a scene file as new roots, not yet activated.
    /// Throws LoadError; on error nothing of the file is left in the scene.
    static std::vector<GameObject*> BuildScene(Scene& scene, const std::string& file);
    /// Builds the objects of a parsed scene ({"objects": [...]}) from `file`.
    static std::vector<GameObject*> BuildScene(Scene& scene, const Json& doc, const std::string& file);
    /// Builds and activates; returns false after logging one error line on failure.
    static bool LoadScene(Scene& scene, const std::string& file);
    /// The templates the components of these objects and their children (shown or not)
    /// hold in their fields, each once, in the order met: what they may make later
    /// (dialogs, pieces).
    static std::vector<PrefabRef> TemplatesHeldBy(const std::vector<GameObject*>& roots);

    /// Writes an object tree as JSON (fields through the registry). References to
    /// objects outside the tree are recorded in `ctx.externals`.
    static Json WriteObject(const GameObject& go, WriteContext& ctx);
    /// Copies a scene object (the Scene's cloner); the copy is not yet activated.
    static GameObject* Clone(Scene& scene, const GameObject& original, Transform* parent);
    /// Installs Clone as the scene cloner.
    static void InstallCloner();
};

/// Builds the objects of one file piece by piece, each under a parent of the caller's
/// choosing (a level made into its placeholder). Everything built through one builder
/// shares the file's ids; references are resolved by Finish, so they may point
/// forward. Objects are built but not activated. Throws LoadError naming the file and
/// the JSON path; the caller discards what was built.
class ObjectBuilder {
public:
    ObjectBuilder(Scene& scene, std::string file);
    ~ObjectBuilder();
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    /// Builds `object` (an object as in a scene file) under `parent` (null: at the
    /// root). `path` names where the object stands in its file, e.g. {"objects", "2"},
    /// for the errors inside it.
    GameObject* Build(const Json& object, Transform* parent, const std::vector<std::string>& path = {});
    /// Resolves every reference made so far.
    void Finish();

private:
    Scene& scene_;
    std::unique_ptr<ReadContext> ctx_;
};

}  // namespace snip
