/*
 * Loads small scenes from JSON text and checks the objects, references and templates that come
 * out, or the error that names the bad spot. Probe is a component with one field for each kind of
 * value, and RegisterProbe ties those fields to their JSON keys. The fixture registers it, points
 * the template library at a temporary folder and writes the template "pin" there. Load then builds
 * a scene from text, and a test calls Activate on the roots when it needs the components awake.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/JsonFile.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "support/TestApp.h"

namespace snip {
namespace {

enum class Mood { Happy, Sad };
}  // namespace
// A specialization has to stand in the namespace of its template, so the unnamed namespace is
// closed before it and opened again after it.
template <>
struct EnumNames<Mood> {
    // Listed in the order of the enumerators: Happy is 0, Sad is 1.
    static constexpr const char* names[] = {"Happy", "Sad"};
};
namespace {

class Probe : public Behaviour {
    SNIP_COMPONENT(Probe)
public:
    float speed = 1.5f;
    int count = 0;
    std::string label;
    Vec2 offset;
    Color tint;
    Mood mood = Mood::Happy;
    Ref<GameObject> other;
    Ref<Probe> peer;
    std::vector<Ref<Transform>> points;
    PrefabRef spawn;
    // Stays -1 until Awake runs, then holds 1 if the peer reference was already set and 0 if not.
    // It is not registered, so scene text cannot set it.
    int awakeSawPeer = -1;
    void Awake() override { awakeSawPeer = peer ? 1 : 0; }
};

// SetUp calls this before each test, so within one process the same type is registered repeatedly.
// The strings are the keys used in the JSON and in error messages; renaming one breaks the scenes
// below.
void RegisterProbe() {
    Registry::Get()
        .Add<Probe>()
        .Field("speed", &Probe::speed)
        .Field("count", &Probe::count)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("mood", &Probe::mood)
        .Field("other", &Probe::other)
        .Field("peer", &Probe::peer)
        .Field("points", &Probe::points)
        .Field("spawn", &Probe::spawn);
}

class SceneLoaderTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files. The Probe in "pin" refers to itself through id 2, which lets the tests see
    // whether a copy points to itself or back to the template.
    void SetUp() override {
        RegisterProbe();
        dir_ = std::filesystem::temp_directory_path() / ("snip_loader_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        TemplateLibrary::SetFolder(dir_.string());
        Write("pin.json", R"({"name": "Pin", "id": 1, "components": [{"type": "Probe", "id": 2, "peer": {"ref": 2}, "count": 7}],
                              "children": [{"name": "Head", "components": [{"type": "Probe", "label": "head"}]}]})");
    }
    // The template folder is a static setting that outlives the fixture, so it is set back before
    // the temporary one is deleted.
    void TearDown() override {
        TemplateLibrary::SetFolder("data/templates");
        std::filesystem::remove_all(dir_);
    }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before anything reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // The last argument is just the name that error messages begin with; the content comes from
    // the text.
    std::vector<GameObject*> Load(const std::string& text) {
        return SceneLoader::BuildScene(t.scene(), Json::parse(text), "scenes/Test.json");
    }
    // Returns the message of the LoadError and checks that the object count is back where it was.
    // A load that succeeds by mistake gives "no error", which matches none of the expected
    // messages.
    std::string ErrorOf(const std::string& text) {
        size_t before = t.scene().objectCount();
        try {
            Load(text);
        } catch (const LoadError& e) {
            EXPECT_EQ(t.scene().objectCount(), before) << "a failed load leaves nothing behind";
            return e.what();
        }
        return "no error";
    }
    test::TestApp t;
    std::filesystem::path dir_;
};

TEST_F(SceneLoaderTest, ReadsFieldsReferencesAndTemplates) {
    auto roots = Load(R"({"objects": [
      {"name": "A", "tag": "Candy", "layer": 3, "transform": {"position": [1, 2], "rotation": 45, "scale": 2},
       "components": [{"type": "Probe", "id": "pa", "speed": 3, "count": 4, "label": "hi", "offset": [0.5, -1],
                       "tint": "#ff000080", "mood": "Sad", "other": {"ref": "b"}, "peer": {"ref": "pb"},
                       "points": [{"ref": "b"}, {"ref": "pin"}], "spawn": "pin"}]},
      {"name": "B", "id": "b", "active": false, "components": [{"type": "Probe", "id": "pb"}]},
      {"template": "pin", "id": "pin", "name": "Pin 1", "transform": {"position": [0, -3]},
       "overrides": {"": {"Probe": {"count": 9}}, "Head": {"active": false, "Probe": {"label": "hidden"}}}}
    ]})");
    ASSERT_EQ(roots.size(), 3u);
    // Building leaves the objects asleep; Awake runs from here on, by which time all references
    // must be filled in.
    for (auto* r : roots) t.scene().Activate(r);
    auto* a = roots[0]->GetComponent<Probe>();
    EXPECT_EQ(roots[0]->tag(), "Candy");
    EXPECT_EQ(roots[0]->layer(), 3);
    EXPECT_FLOAT_EQ(roots[0]->transform()->localScale().x, 2);
    EXPECT_FLOAT_EQ(a->speed, 3);
    EXPECT_EQ(a->label, "hi");
    EXPECT_EQ(a->mood, Mood::Sad);
    // The last two hex digits are alpha: 0x80 is 128, about 0.502 of 255.
    EXPECT_NEAR(a->tint.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(a->other.get(), roots[1]);
    EXPECT_EQ(a->peer.get(), roots[1]->GetComponent<Probe>());
    ASSERT_EQ(a->points.size(), 2u);
    // The JSON gives the id of the object, but the field holds a Transform, so the reference lands
    // on that object's component.
    EXPECT_EQ(a->points[1].get(), roots[2]->transform());
    EXPECT_EQ(a->awakeSawPeer, 1) << "references are resolved before Awake";
    ASSERT_TRUE(a->spawn);
    // Template instance with overrides; the template's own references stay inside the copy.
    auto* pin = roots[2]->GetComponent<Probe>();
    EXPECT_EQ(roots[2]->name(), "Pin 1");
    // Overrides are keyed by the path of the child, with "" for the root: the 9 replaces the 7
    // from the template, and "Head" reaches the child.
    EXPECT_EQ(pin->count, 9);
    // Id 2 inside the template resolves to the Probe of this instance.
    EXPECT_EQ(pin->peer.get(), pin);
    Transform* head = roots[2]->transform()->Find("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->gameObject()->activeSelf());
    EXPECT_EQ(head->gameObject()->GetComponent<Probe>()->label, "hidden");
    // Instantiating the template again gives a fresh, unmodified copy.
    GameObject* copy = t.scene().Instantiate(*a->spawn, Vec3{5, 5, 0});
    // 7 and not 9: the override went to the instance in the scene and left the template as it was.
    EXPECT_EQ(copy->GetComponent<Probe>()->count, 7);
    EXPECT_EQ(copy->GetComponent<Probe>()->peer.get(), copy->GetComponent<Probe>());
    EXPECT_FLOAT_EQ(copy->transform()->position().x, 5);
}

// What objects may make later: every template their components hold, hidden children
// included, each once in the order met; empty fields give none.
TEST_F(SceneLoaderTest, TemplatesHeldByObjectsEachOnceHiddenOnesIncluded) {
    Write("bolt.json", R"({"name": "Bolt"})");
    auto roots = Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "spawn": "pin"}]},
      {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "Probe", "spawn": "bolt"}]}]},
      {"name": "D", "components": [{"type": "Probe", "spawn": "pin"}, {"type": "Probe"}]}
    ]})");
    // The walk meets "pin" on A, then "bolt" on C below the inactive B. D adds nothing, since its
    // first Probe repeats "pin" and its second has no template.
    std::vector<PrefabRef> held = SceneLoader::TemplatesHeldBy(roots);
    ASSERT_EQ(held.size(), 2u);
    // The name is that of the file, "pin", not the "Pin" of the object inside it.
    EXPECT_EQ(held[0]->name(), "pin");
    EXPECT_EQ(held[1]->name(), "bolt");
    EXPECT_EQ(SceneLoader::TemplatesHeldBy({roots[0]}).size(), 1u);
}

TEST_F(SceneLoaderTest, BadContentNamesFileAndPath) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The path after "at" follows the keys and array indices down to the faulty value, so
    // /objects/1/components/0/peer is the first component of the second object. The reference to
    // "x" finds an object, but one without a Probe, and fails for its type, unlike "ghost", which
    // finds nothing.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/Test.json: at /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Probe", "sped": 1}]}]})",
         "at /objects/0/components/0/sped: unknown field \"sped\" of Probe (fields: enabled, speed,"},
        {R"({"objects": [{"components": [{"type": "Probe", "speed": "fast"}]}]})",
         "at /objects/0/components/0/speed: expected a number, got \"fast\""},
        {R"({"objects": [{"components": [{"type": "Probe", "count": 1.5}]}]})",
         "at /objects/0/components/0/count: expected an integer, got 1.5"},
        {R"({"objects": [{"children": [{"components": [{"type": "Probe", "other": {"ref": "ghost"}}]}]}]})",
         "at /objects/0/children/0/components/0/other: no object or component has the id ghost"},
        {R"({"objects": [{"id": "x"}, {"components": [{"type": "Probe", "peer": {"ref": "x"}}]}]})",
         "at /objects/1/components/0/peer: expected a reference to a Probe"},
        {R"({"objects": [{"template": "missing"}]})", "no template named \"missing\""},
        {R"({"objects": [{"template": "pin", "overrides": {"Tail": {"active": false}}}]})",
         "at /objects/0/overrides/Tail: the template \"Pin\" has no child \"Tail\""},
        {R"({"objects": [{"components": [{"type": "Probe", "mood": "Grumpy"}]}]})",
         "expected one of \"Happy\", \"Sad\", got \"Grumpy\""},
        {R"({"objects": [{"nmae": "A"}]})", "at /objects/0/nmae: unknown object key \"nmae\""},
    };
    // Looks for a part of the message, so most cases can leave out the file name. The text after
    // << is evaluated only on failure, so the scene is normally loaded once.
    for (auto& c : cases) EXPECT_NE(ErrorOf(c.json).find(c.expected), std::string::npos) << ErrorOf(c.json);
}

TEST_F(SceneLoaderTest, MalformedFileNamesLineAndColumn) {
    Write("broken.json", "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}\n");
    try {
        ReadJsonFile((dir_ / "broken.json").string());
        FAIL() << "no error";
    } catch (const LoadError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("broken.json"), std::string::npos) << what;
        EXPECT_NE(what.find("line 3"), std::string::npos) << what;
    }
}

TEST_F(SceneLoaderTest, CopyOfSceneObjectKeepsInnerAndOuterReferences) {
    auto roots = Load(R"({"objects": [
      {"name": "Outside", "id": "out"},
      {"name": "Thing", "components": [{"type": "Probe", "id": "p", "peer": {"ref": "p"}, "other": {"ref": "out"},
                                        "points": [{"ref": "kid"}]}],
       "children": [{"name": "Kid", "id": "kid"}]}]})");
    for (auto* r : roots) t.scene().Activate(r);
    // Copies a live object instead of a template. Whether a reference is redirected depends on its
    // target: "p" and "kid" lie inside the copied tree, "out" does not.
    GameObject* copy = t.scene().Instantiate(roots[1], Vec3{1, 0, 0});
    auto* p = copy->GetComponent<Probe>();
    EXPECT_EQ(copy->name(), "Thing(Clone)");
    EXPECT_EQ(p->peer.get(), p) << "a reference inside the copied tree points into the copy";
    EXPECT_EQ(p->other.get(), roots[0]) << "a reference leaving the tree keeps its target";
    // The field holds a Transform of a child, so redirection has to reach components below the
    // root as well.
    EXPECT_EQ(p->points[0].get(), copy->transform()->Find("Kid"));
}

}  // namespace
}  // namespace snip
