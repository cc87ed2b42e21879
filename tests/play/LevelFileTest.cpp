// Level files: what the reader accepts and the one error line it gives for what it
// does not, the objects the builder makes (the same tree as the level scene held
// when levels were baked into it), levels that place templates, a broken level
// that takes the player back to the level selection, and the --watch reload.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneLoader.h"
#include "framework/DialogController.h"
#include "framework/OkDialog.h"
#include "game/LevelWatch.h"
#include "play/LevelBuilder.h"
#include "play/LevelFile.h"
#include "play/LevelFixture.h"
#include "play/LevelSlot.h"
#include "play/Star.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "rope/Slide.h"

namespace snip {
namespace {

using test::LevelFixture;
using test::TempContent;

// SNIP_SOURCE_DIR is supplied by the build, so the fixtures are found whatever directory the tests
// run from.
const std::string kFixtures = std::string(SNIP_SOURCE_DIR) + "/tests/data/level-build";

// A sound level 3 with one field replaced by `change` (a JSON object merged on top).
std::string Level3(const std::string& change = "{}") {
    nlohmann::json lv = {{"level", 3},
                         {"name", "Pendulum"},
                         {"creature", {-1.8, -3.4}},
                         {"candy", {0.6, 2.4}},
                         {"ropes", {{{"anchor", {-0.6, 3.8}}}, {{"anchor", {1.6, 3.6}}}}},
                         {"stars", {{-0.6, 2.0}, {-1.7, 2.3}, {-1.8, -1.0}}}};
    // A JSON merge patch removes a key whose value is null and replaces arrays whole. So {"candy":
    // null} yields a level without a candy, and a "ropes" list in `change` takes the place of both
    // ropes above rather than adding to them.
    lv.merge_patch(nlohmann::json::parse(change));
    return lv.dump();
}

TEST(LevelFile, ReadsEveryPartOfALevel) {
    auto load = LevelFile::Load(kFixtures + "/bonus.json");
    ASSERT_TRUE(load) << load.error;
    const LevelData& lv = *load.data;
    // The bonus stage has no number, which is why `level` is optional.
    EXPECT_FALSE(lv.level.has_value());
    EXPECT_EQ(lv.name, "Ruby Rain");
    ASSERT_EQ(lv.ropes.size(), 3u);
    EXPECT_DOUBLE_EQ(lv.ropes[2].ropeLength, 2.6);
    // A length of 0 asks for no slack: the rope then just spans its gap, as the tree comparison
    // below works out.
    EXPECT_DOUBLE_EQ(lv.ropes[0].ropeLength, 0);
    ASSERT_EQ(lv.suspensions.size(), 2u);
    EXPECT_DOUBLE_EQ(lv.suspensions[1].position.x, 1.6);
    EXPECT_DOUBLE_EQ(lv.suspensions[1].radius, 0.5);
    EXPECT_EQ(lv.stars.size(), 3u);
    EXPECT_EQ(lv.rubies.size(), 3u);
    EXPECT_DOUBLE_EQ(lv.candy.y, 2.6);

    // Parse works on the text alone; the path only has to look like a level file's, and it is what
    // error lines are prefixed with.
    auto placed = LevelFile::Parse(
        Level3(R"({"objects": [{"template": "Star", "parent": "Candy", "position": [0.5, 0], "rotation": 90,
                                "scale": 2}, {"name": "Plain", "transform": {"position": [1, 1]}}]})"),
        "data/levels/003.json");
    ASSERT_TRUE(placed) << placed.error;
    ASSERT_EQ(placed.data->objects.size(), 2u);
    const LevelObject& star = placed.data->objects[0];
    EXPECT_EQ(star.templateName, "Star");
    EXPECT_EQ(star.parent, "Candy");
    // The object's place in the file is kept, so that errors found later, while building, can
    // still point at it.
    EXPECT_EQ(star.path, "/objects/0");
    // The short keys "position", "rotation" and "scale" are gathered into the "transform" object
    // that a fully written object has, as "Plain" does. "parent" is taken out, leaving an object
    // in the loader's own form.
    EXPECT_EQ((*star.object)["transform"],
              nlohmann::json::parse(R"({"position": [0.5, 0], "rotation": 90, "scale": 2})"));
    EXPECT_FALSE(star.object->contains("parent"));
    EXPECT_TRUE(placed.data->objects[1].templateName.empty());
}

TEST(LevelFile, ABrokenFileGivesOneLineNamingFileAndPath) {
    struct Case {
        std::string text;
        std::string line;
    };
    // Expected lines are beginnings only, so a message may go on after the part given here.
    const std::string f = "data/levels/003.json: at ";
    // Some values sit just past a limit: a circle centred on the anchor has no radius, a handle at
    // 2.5 is beyond the track's 1.95, and without rails the valid numbers run from 1 to 0, so none
    // fits. In the last case the stray brace is the tenth character of the second line, counting
    // its leading space.
    const Case cases[] = {
        {Level3(R"({"ropes": [{"anchor": [0, 1]}, {"anchor": 3}]})"), f + "/ropes/1/anchor: expected [x, y], got 3"},
        {Level3(R"({"level": 4})"), f + "/level: expected 3, got 4"},
        {Level3(R"({"level": null})"), f + "/level: expected 3, got null"},
        {Level3(R"({"candy": null})"), f + "/candy: expected [x, y], got nothing"},
        {Level3(R"({"creature": [1, 2, 3]})"), f + "/creature: expected [x, y], got an array of 3"},
        {Level3(R"({"rope": []})"), f + "/rope: unknown key \"rope\" of a level"},
        {Level3(R"({"ropes": [{"anchor": [0, 1], "length": 2}]})"), f + "/ropes/0/length: unknown key \"length\""},
        {Level3(R"({"ropes": [{"anchor": [0, 1], "ropeLength": -1}]})"),
         f + "/ropes/0/ropeLength: expected a length of 0 or more, got -1"},
        {Level3(R"({"ropes": {"anchor": [0, 1]}})"), f + "/ropes: expected a list of ropes, got an object"},
        {Level3(R"({"ropes": [{"anchor": [0, 1], "move": {"line": [[0, 1]]}}]})"),
         f + "/ropes/0/move/line: expected [[x, y], [x, y]], got an array of 1"},
        {Level3(R"({"ropes": [{"anchor": [0, 1], "move": {"line": [[0, 1], [0, 1]]}}]})"),
         f + "/ropes/0/move/line: the two ends are the same point"},
        {Level3(R"({"ropes": [{"anchor": [0, 1], "move": {"line": [[0, 1], [1, 1]], "speed": -1}}]})"),
         f + "/ropes/0/move/speed: expected a speed above 0, got -1"},
        {Level3(R"({"ropes": [{"anchor": [0, 1], "move": {"circle": [0, 1]}}]})"),
         f + "/ropes/0/move/circle: the anchor lies on the centre"},
        {Level3(R"({"ropes": [{"anchor": [0, 1], "move": {"circle": [0, 0], "line": [[0, 1], [1, 1]]}}]})"),
         f + "/ropes/0/move: expected {\"line\""},
        {Level3(R"({"ropes": [{"anchor": [0, 1], "move": {"circle": [0, 0], "radius": 2}}]})"),
         f + "/ropes/0/move/radius: unknown key \"radius\" of a moving anchor"},
        {Level3(R"({"suspensions": [{"position": [0, 0], "radius": 0}]})"),
         f + "/suspensions/0/radius: expected a number above 0, got 0"},
        {Level3(R"({"stars": [[0, 0], [0, 1], [0, 2], [0, 3]]})"), f + "/stars: expected at most 3 stars, got 4"},
        {Level3(R"({"rubies": [[0, "a"]]})"), f + "/rubies/0: expected [x, y], got an array of 2"},
        {Level3(R"({"objects": [{"template": "Star", "position": [0, 0], "transform": {}}]})"),
         f + "/objects/0/transform: give either \"transform\" or \"position\""},
        {Level3(R"({"objects": [{"template": "Star", "scale": "big"}]})"),
         f + "/objects/0/scale: expected a scale (a number or [sx, sy]), got \"big\""},
        {Level3(R"({"objects": [{"template": 7}]})"), f + "/objects/0/template: expected a template name, got 7"},
        {Level3(R"({"rails": [{"position": [0, 3], "handle": 2.5}]})"),
         f + "/rails/0/handle: expected a place on the track, -1.95 to 1.95, got 2.5"},
        {Level3(R"({"rails": [{"position": [0, 3], "speed": 2}]})"), f + "/rails/0/speed: unknown key \"speed\""},
        {Level3(R"({"ropes": [{"rail": 1}]})"), f + "/ropes/0/rail: expected the number of a rail of \"rails\" (1 to 0)"},
        {Level3(R"({"rails": [{"position": [0, 3]}], "ropes": [{"rail": 1}, {"rail": 1}]})"),
         f + "/ropes/1/rail: rail 1 already holds a rope"},
        {Level3(R"({"rails": [{"position": [0, 3]}], "ropes": [{"rail": 1, "anchor": [0, 3]}]})"),
         f + "/ropes/0/anchor: a rope on a rail has the rail's handle as its anchor"},
        {"[1, 2]", f + "/: expected one level object"},
        {"{\"level\": 3,\n \"name\": }", f + "/: malformed JSON at line 2, column 10"},
    };
    for (const auto& c : cases) {
        auto load = LevelFile::Parse(c.text, "data/levels/003.json");
        EXPECT_FALSE(load) << c.text;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the error begins with the expected line.
        EXPECT_EQ(load.error.rfind(c.line, 0), 0u) << "got:  " << load.error << "\nwant: " << c.line;
        EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
    }
    // A file that is not there.
    auto missing = LevelFile::Load(kFixtures + "/042.json");
    // Searched for anywhere in the message, because the source directory stands in front of the
    // file name.
    EXPECT_NE(missing.error.find("042.json: at /: cannot open the file"), std::string::npos) << missing.error;
}

// Builds levels straight into objects of the test's scene, or plays them through the level screen
// with the helpers inherited from LevelFixture.
class LevelBuildTest : public LevelFixture {
protected:
    GameObject* Placeholder(const std::string& name) { return t.scene().CreateForBuild(name); }

    // Builds `text` as level 3 into a fresh placeholder; the error line, or "" when it built.
    std::string BuildText(const std::string& text, GameObject*& level) {
        // Set before parsing, so the caller can inspect the placeholder after a failure too, for
        // instance to check that it has no children.
        level = Placeholder("Level 3");
        auto load = LevelFile::Parse(text, "data/levels/003.json");
        // Problems in the file come back as a value, while problems met during building are
        // thrown. Both leave here as the same kind of line; an exception other than LoadError is
        // not caught and fails the test.
        if (!load) return load.error;
        try {
            LevelBuilder::Build(t.scene(), *load.data, level->transform());
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
};

// The first difference between two written trees, numbers within 1e-4 (empty: none).
std::string Difference(const nlohmann::json& a, const nlohmann::json& b, const std::string& at = "") {
    // Numbers go first, ahead of the type check, because JSON holds 2 and 2.0 as different types
    // although they mean the same here. The tolerance takes up float rounding.
    if (a.is_number() && b.is_number())
        return std::abs(a.get<double>() - b.get<double>()) <= 1e-4 ? "" : at + ": " + a.dump() + " vs " + b.dump();
    // Once the sizes agree, looking up the keys of `a` in `b` is enough: an extra key in `b` would
    // mean that one of `a` is missing.
    if (a.type() != b.type() || a.size() != b.size()) return at + ": " + a.dump() + " vs " + b.dump();
    if (a.is_object()) {
        for (auto& [k, v] : a.items()) {
            if (!b.contains(k)) return at + "/" + k + ": missing";
            if (auto d = Difference(v, b[k], at + "/" + k); !d.empty()) return d;
        }
    } else if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (auto d = Difference(a[i], b[i], at + "/" + std::to_string(i)); !d.empty()) return d;
    } else if (a != b) {
        // Strings, booleans and the like have to match exactly.
        return at + ": " + a.dump() + " vs " + b.dump();
    }
    return "";
}

TEST_F(LevelBuildTest, BuildsTheTreeTheLevelSceneHeld) {
    // Holds the old level trees, listed under the level's name; the numbered files beside it
    // describe the same levels in the level format.
    nlohmann::json before = ReadJsonFile(kFixtures + "/generated.json");
    const std::pair<const char*, const char*> levels[] = {{"Level 1", "001"}, {"Level 2", "002"}, {"Level 3", "003"},
                                                          {"Level 4", "004"}, {"Level 5", "005"},
                                                          {"Bonus Stage", "bonus"}};
    for (auto [name, file] : levels) {
        // Both roots get the same name, so that the name cannot appear as a difference between the
        // written trees.
        GameObject* old = Placeholder(name);
        ObjectBuilder fromScene(t.scene(), "generated.json");
        for (auto& o : before[name]) fromScene.Build(o, old->transform());
        fromScene.Finish();

        GameObject* built = Placeholder(name);
        auto load = LevelFile::Load(kFixtures + "/" + file + ".json");
        ASSERT_TRUE(load) << load.error;
        LevelBuilder::Build(t.scene(), *load.data, built->transform());
        // What the builder adds to the old tree: each rope's last link tethered to its
        // anchor at the chain's length: about the gap it spans, or the slack rope's length.
        int ropes = 0;
        // Passing true includes inactive objects, which matters because the placeholder has not
        // been activated.
        for (Transform* holder : built->GetComponentsInChildren<Transform>(true)) {
            if (!holder->gameObject()->CompareTag("ChainHolder")) continue;
            ++ropes;
            // Links are children of the holder in order from the anchor down, so the last child is
            // the one nearest the candy.
            Transform* last = holder->GetChild(holder->childCount() - 1);
            auto* tether = last->GetComponent<DistanceJoint2D>();
            ASSERT_TRUE(tether && tether->connectedBody && tether->maxDistanceOnly) << name << " " << holder->name();
            const float reach = Vec2::Distance(last->position().xy(), tether->connectedBody->transform()->position().xy());
            // `ropes` was already raised for this holder, hence the - 1; holders must come in the
            // order of the file's ropes. With a ropeLength of 2.6 over a shorter gap the expected
            // length is 2.6, and the check allows 0.39 either way. With 0 the gap itself counts.
            const float spans = std::max<float>(reach, static_cast<float>(load.data->ropes.at(ropes - 1).ropeLength));
            EXPECT_NEAR(tether->distance, spans, 0.15f * spans) << name << " " << holder->name();
            // The first link's last hinge is the one that holds it to the anchor, so its connected
            // body says where the rope hangs.
            EXPECT_EQ(tether->connectedBody.get(), holder->GetChild(0)->GetComponents<HingeJoint2D>().back()->connectedBody.get())
                << "tied to where the rope hangs from";
            // The old tree has no tethers, so they are taken off before the comparison. The
            // removal must be immediate, since the tree is written out below without a frame in
            // between.
            t.scene().DestroyImmediate(tether);
        }
        // The loop checks only the holders it finds; this catches a rope that was not built at
        // all.
        EXPECT_EQ(ropes, static_cast<int>(load.data->ropes.size())) << name;

        // Separate contexts keep what one tree refers to outside itself apart from the other's.
        WriteContext wa, wb;
        nlohmann::json a = SceneLoader::WriteObject(*old, wa), b = SceneLoader::WriteObject(*built, wb);
        // Guards the comparison below, which two nearly empty trees would pass as well.
        EXPECT_GT(a.dump().size(), 5000u) << name;
        EXPECT_EQ(Difference(a, b), "") << name;
        EXPECT_TRUE(wb.externals.empty()) << name << ": the level refers to objects outside it";
    }
}

TEST_F(LevelBuildTest, OnlyTheStartedLevelIsBuiltAndActivatingAnotherBuildsIt) {
    Play(2);
    // Level n is child n - 1 of the page, so level 2 is at index 1 and index 4 below is level 5.
    Transform* page = controller().levelsRoot->GetChild(0);
    EXPECT_EQ(page->GetChild(1)->childCount(), 9);  // 2 anchors, 2 ropes, candy, creature, 3 stars
    // A sample of the page's other levels, up to level 20 at index 19.
    for (int i : {0, 2, 3, 4, 19}) EXPECT_EQ(page->GetChild(i)->childCount(), 0) << i;
    EXPECT_EQ(controller().BonusPanel->transform()->GetChild(0)->childCount(), 0);
    // No frame runs between this and the lookups below, so the level has to be built during the
    // activation itself.
    page->GetChild(4)->gameObject()->SetActive(true);
    Transform* candy = page->GetChild(4)->Find("Candy");
    ASSERT_TRUE(candy);
    EXPECT_TRUE(candy->gameObject()->activeInHierarchy());
    EXPECT_TRUE(page->GetChild(4)->Find("Ruby 1"));
}

TEST_F(LevelBuildTest, PlacesTemplatesWithOverridesUnderLevelObjects) {
    LogCapture log;
    GameObject* level = nullptr;
    // The third object names the first one in its parent path, so parents are looked up among
    // objects placed by the same list, not just among the level's own parts.
    std::string error = BuildText(
        Level3(R"({"objects": [
            {"template": "Star", "name": "Riding Star", "parent": "Candy", "position": [0.5, 0], "rotation": 90,
             "scale": 2, "overrides": {"": {"Star": {"moveUpDown": false}}}},
            {"template": "Ruby", "position": [1, -1]},
            {"template": "Star", "name": "On The Star", "parent": "Candy/Riding Star", "position": [0.25, 0]}]})"),
        level);
    ASSERT_EQ(error, "");
    Transform* candy = level->transform()->Find("Candy");
    ASSERT_TRUE(candy);
    Transform* riding = candy->Find("Riding Star");
    ASSERT_TRUE(riding);
    EXPECT_FLOAT_EQ(riding->localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(riding->localRotation(), 90.0f);
    EXPECT_FLOAT_EQ(riding->localScale().x, 2.0f);
    EXPECT_FALSE(riding->GetComponent<Star>()->moveUpDown);
    // The candy is at x 0.6 and the star sits half a unit to its right, which makes 1.1.
    EXPECT_NEAR(riding->position().x, 0.6f + 0.5f, 1e-5);
    // Nested: half a unit along the riding star's turned and doubled x axis.
    Transform* on = riding->Find("On The Star");
    ASSERT_TRUE(on);
    // The local offset of 0.25 is doubled to 0.5, and the quarter turn sends it up the y axis. So
    // x stays at the riding star's 1.1 and y becomes 2.4 + 0.5 = 2.9.
    EXPECT_NEAR(on->position().x, 1.1f, 1e-4);
    EXPECT_NEAR(on->position().y, 2.4f + 0.5f, 1e-4);
    // A template placed without a name keeps the template's.
    EXPECT_TRUE(level->transform()->Find("Ruby"));
    // They come alive with the level.
    t.scene().Activate(level);
    level->SetActive(true);
    EXPECT_TRUE(riding->gameObject()->activeInHierarchy());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(LevelBuildTest, ARopeOnARailHangsFromTheRailsHandle) {
    GameObject* level = nullptr;
    // Rails are numbered from 1. The second rope keeps an ordinary anchor, so both ways of hanging
    // a rope occur in one level.
    std::string error = BuildText(Level3(R"({"rails": [{"position": [0.5, 3.5], "rotation": 90, "handle": -0.5}],
                                            "ropes": [{"rail": 1}, {"anchor": [1.6, 3.6]}]})"),
                                  level);
    ASSERT_EQ(error, "");
    t.scene().Activate(level);
    level->SetActive(true);
    Transform* handle = level->transform()->Find("Rail 1/Handle");
    ASSERT_TRUE(handle);
    // Half a unit down the upright rail.
    EXPECT_NEAR(handle->position().x, 0.5f, 1e-4);
    // The handle's -0.5 along the track becomes (0, -0.5) after the turn by 90 degrees, and 3.5 -
    // 0.5 = 3.0.
    EXPECT_NEAR(handle->position().y, 3.0f, 1e-4);
    ASSERT_TRUE(handle->GetComponent<Slide>());
    EXPECT_EQ(handle->GetComponent<Slide>()->rb.get(), handle->GetComponent<Rigidbody2D>());
    // A kinematic body is not moved by gravity or by the rope's pull, so the handle can carry the
    // rope as a fixed anchor does.
    EXPECT_TRUE(handle->GetComponent<Rigidbody2D>()->isKinematic());
    EXPECT_FALSE(level->transform()->Find("Anchor 1")) << "the handle is rope 1's anchor";
    // Anchors take the number of their rope, so the second rope's is still "Anchor 2" although no
    // "Anchor 1" exists.
    EXPECT_TRUE(level->transform()->Find("Anchor 2"));
    // The rope's suspension and the candy's joint hold the handle's body.
    Transform* first = level->transform()->Find("Rope 1/chain 1");
    ASSERT_TRUE(first);
    // The chain has to start at the handle's place after the rail's turn, not at the rail's own
    // position of (0.5, 3.5).
    EXPECT_NEAR(first->position().x, 0.5f, 1e-4);
    EXPECT_NEAR(first->position().y, 3.0f, 1e-4);
    // A link can have several hinges, so it is enough that one of them is connected to the
    // handle's body.
    bool hinged = false;
    for (auto* h : first->gameObject()->GetComponents<HingeJoint2D>())
        hinged |= h->connectedBody.get() == handle->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(hinged);
    bool jointed = false;
    // The candy has several distance joints, as it hangs on two ropes; the one for rope 1 has to
    // lead to the handle as well.
    for (auto* d : level->transform()->Find("Candy")->gameObject()->GetComponents<DistanceJoint2D>())
        jointed |= d->connectedBody.get() == handle->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(jointed);
}

TEST_F(LevelBuildTest, BuildErrorsNameTheLevelFileAndLeaveNothing) {
    const std::string f = "data/levels/003.json: at ";
    // These texts all parse, so the failure comes from the builder. The first case puts a good
    // star before the unknown template, so something has already been built when it fails. In the
    // last the anchor is only 0.05 above the candy at (0.6, 2.4), too small a gap for a chain.
    const std::pair<std::string, std::string> cases[] = {
        {Level3(R"({"objects": [{"template": "Star", "position": [0, 0]}, {"template": "NoSuchThing"}]})"),
         f + "/objects/1/template: "},
        {Level3(R"({"objects": [{"template": "Star", "overrides": {"": {"Star": {"bobbing": true}}}}]})"),
         f + "/objects/0/overrides/\"\"/Star/bobbing: unknown field \"bobbing\" of Star"},
        {Level3(R"({"objects": [{"template": "Star", "parent": "Rope 9"}]})"),
         f + "/objects/0/parent: the level has no object \"Rope 9\""},
        {Level3(R"({"objects": [{"name": "Odd", "components": [{"type": "Nothing"}]}]})"),
         f + "/objects/0/components/0/type: unknown component type \"Nothing\""},
        {Level3(R"({"ropes": [{"anchor": [0.6, 2.45]}]})"), f + "/ropes/0: the rope is too short for two links"},
    };
    for (const auto& [text, line] : cases) {
        GameObject* level = nullptr;
        std::string error = BuildText(text, level);
        EXPECT_EQ(error.rfind(line, 0), 0u) << "got:  " << error << "\nwant: " << line;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // A failed build has to take back the candy, ropes and objects it made before the error,
        // so the slot is as empty as before.
        EXPECT_EQ(level->transform()->childCount(), 0) << line;
    }
}

TEST_F(LevelBuildTest, ABrokenLevelIsNotStartedAndLeadsBackToTheSelection) {
    TempContent content("broken_level");
    // The app now reads its levels from a temporary directory, so a file can be broken or removed
    // without touching the real content.
    ASSERT_TRUE(LoadContent(t.app, content.dir()));
    content.WriteLevel("003", Level3(R"({"ropes": [{"anchor": [0, 1]}, {"anchor": 3}]})"));
    std::filesystem::remove(content.LevelPath("007"));  // a level whose file has gone
    struct Case {
        int level;
        LevelRun::Mode mode;
        std::string error, selection;
    };
    // The same broken level is played in both modes, because each has its own selection screen to
    // return to.
    const Case cases[] = {
        {3, LevelRun::Mode::Normal, content.LevelPath("003") + ": at /ropes/1/anchor: expected [x, y], got 3",
         "SelectLevel"},
        {3, LevelRun::Mode::Time, content.LevelPath("003") + ": at /ropes/1/anchor", "SelectLevel Time"},
        {7, LevelRun::Mode::Normal, content.LevelPath("007") + ": at /: cannot open the file", "SelectLevel"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // Events gather across the loop, so they are cleared to make the counts below concern this
        // case alone.
        events.clear();
        Play(c.level, c.mode);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
        // Together with the line above: there is exactly one error, and it is the expected one.
        EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1) << log.Dump();
        ASSERT_EQ(Named("level_unavailable").size(), 1u);
        EXPECT_EQ(Named("level_unavailable")[0]["level"], c.level);
        Transform* slot = controller().levelsRoot->GetChild(0)->GetChild(c.level - 1);
        // The slot is left inactive and empty, and no ropes or clock are set up for it.
        EXPECT_FALSE(slot->gameObject()->activeSelf());
        EXPECT_EQ(slot->childCount(), 0);
        EXPECT_TRUE(controller().chainHolders.empty());
        EXPECT_FALSE(controller().TimeText->gameObject()->activeSelf());
        auto* ok = dynamic_cast<OkDialog*>(DialogController::instance->current());
        ASSERT_TRUE(ok);
        // Gives a running level time to report something. Without a candy in play there must be
        // neither a loss nor a status event.
        t.Seconds(1);
        EXPECT_TRUE(Named("level_lost").empty());
        EXPECT_TRUE(Named("status").empty());
        ok->OnOkClick();
        // Leaves time for the dialog to close and the selection screen to load.
        t.Seconds(1.5f);
        EXPECT_EQ(t.scene().name(), c.selection);
        // Counted again, because leaving the failed level must not log a further error.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    }
}

TEST_F(LevelBuildTest, WatchStartsTheLevelAgainWhenItsFileChanges) {
    TempContent content("watched_level");
    ASSERT_TRUE(LoadContent(t.app, content.dir()));
    LevelWatch::Install(t.app);
    // The anchors stay where the file puts them (the candy swings at once).
    auto anchorX = [&] {
        // The -99 stands for a missing anchor and matches none of the expected places, so the
        // check fails with a clear number instead of a null dereference.
        GameObject* anchor = t.scene().Find("Anchor 1");
        return anchor ? anchor->transform()->position().x : -99.0f;
    };
    // Counts the "level_unavailable" events, that is, levels refused so far; scene loads are
    // counted separately below.
    auto loads = [&] { return static_cast<int>(std::count_if(events.begin(), events.end(), [](auto& e) {
                           return e["event"] == "level_unavailable";
                       })); };
    int sceneLoads = 0;
    t.app.sceneLoaded.Add([&](const std::string&, int) { ++sceneLoads; });
    Play(3);
    // Play loads a scene itself, so the count starts over and from here on shows only reloads
    // caused by the watch.
    sceneLoads = 0;
    // This is the anchor of the level file in the temporary content, not the -0.6 of Level3, so
    // the first edit to -0.9 is a visible change.
    EXPECT_FLOAT_EQ(anchorX(), -0.75f);
    t.Seconds(1);
    EXPECT_EQ(sceneLoads, 0) << "nothing changed";

    content.WriteLevel("003", Level3(R"({"ropes": [{"anchor": [-0.9, 3.8]}, {"anchor": [1.6, 3.6]}]})"));
    // Half a second of game time has to be enough for the watch to notice the change and load the
    // scene once.
    t.Seconds(0.5f);
    EXPECT_EQ(sceneLoads, 1);
    EXPECT_FLOAT_EQ(anchorX(), -0.9f);

    LogCapture log;
    // The text breaks off in mid-object, like a file caught half written. The scene is still
    // loaded again, but the level is refused with one error and one event.
    content.WriteLevel("003", "{\"level\": 3, ");
    t.Seconds(0.5f);
    EXPECT_EQ(sceneLoads, 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "003.json: at /: malformed JSON"), 1) << log.Dump();
    EXPECT_EQ(loads(), 1);

    // A sound file after the broken one: the watch must still be running while the error dialog is
    // up, and the new load has to clear the dialog and bring back both ropes.
    content.WriteLevel("003", Level3(R"({"ropes": [{"anchor": [-0.3, 3.8]}, {"anchor": [1.6, 3.6]}]})"));
    t.Seconds(0.5f);
    EXPECT_EQ(sceneLoads, 3);
    EXPECT_FLOAT_EQ(anchorX(), -0.3f);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    ASSERT_EQ(controller().chainHolders.size(), 2u);
}

}  // namespace
}  // namespace snip
