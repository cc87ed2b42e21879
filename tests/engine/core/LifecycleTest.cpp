/*
 * Checks the order in which behaviours get their callbacks, when destroyed objects go away, and
 * how lookups and transforms work. Recorder appends each callback as "label.Name" to one global
 * list, which the tests compare after activating objects or running frames. Objects from
 * CreateForBuild stay silent until Activate, while those from CreateObject are live at once, so a
 * component added to them wakes inside AddComponent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// One list for all recorders, so that the order between objects can be seen as well. It outlives a
// test, so the fixture empties it.
std::vector<std::string> gCalls;

class Recorder : public Behaviour {
    SNIP_COMPONENT(Recorder)
public:
    // Awake and OnEnable of a component added to a live object are recorded under this default,
    // since the label is set after AddComponent returns.
    std::string label = "r";
    void Awake() override { gCalls.push_back(label + ".Awake"); }
    void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
    void Start() override { gCalls.push_back(label + ".Start"); }
    void Update() override { gCalls.push_back(label + ".Update"); }
    void LateUpdate() override { gCalls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    Recorder* Add(GameObject* go, const std::string& label) {
        auto* r = go->AddComponent<Recorder>();
        r->label = label;  // Awake already ran with the default label on an active object
        return r;
    }
    test::TestApp t;
};

TEST_F(LifecycleTest, BuiltTreeWakesInOrderAndStartsBeforeFirstUpdate) {
    Scene& s = t.scene();
    GameObject* root = s.CreateForBuild("root");
    GameObject* child = s.CreateForBuild("child", root->transform());
    root->AddComponent<Recorder>()->label = "a";
    child->AddComponent<Recorder>()->label = "b";
    EXPECT_TRUE(gCalls.empty()) << "no callback may run while a tree is being built";
    s.Activate(root);
    // Activation finishes one object, Awake then OnEnable, before it goes on to the child.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    gCalls.clear();
    t.Frames(1);
    // In a frame the phases go across the objects instead: every Start comes before the first
    // Update, and every Update before the first LateUpdate.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisablesOnDeactivation) {
    Scene& s = t.scene();
    GameObject* parent = s.CreateForBuild("parent");
    GameObject* go = s.CreateForBuild("go", parent->transform());
    go->AddComponent<Recorder>()->label = "r";
    // Turned off before Activate, the parent holds back the child's Awake too, although the child
    // itself was not turned off.
    parent->SetActive(false);
    s.Activate(parent);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FALSE(go->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    gCalls.clear();
    parent->SetActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnDisable"}));
    gCalls.clear();
    parent->SetActive(true);  // Awake only once
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdateAndStartsWhenEnabled) {
    GameObject* go = t.scene().CreateObject("go");
    Recorder* r = Add(go, "r");
    // The first frame has not run yet, so Start is still due. It waits while the behaviour is
    // disabled and comes with the first frame after enabling.
    r->SetEnabled(false);
    t.Frames(2);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "r.Start"), 0);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "r.Update"), 0);
    r->SetEnabled(true);
    t.Frames(1);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "r.Start"), 1);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "r.Update"), 1);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
    Scene& s = t.scene();
    GameObject* go = s.CreateObject("go");
    GameObject* child = s.CreateObject("child", go->transform());
    Ref<GameObject> ref(go);
    Ref<Recorder> rec(Add(child, "c"));
    Destroy(go);
    EXPECT_TRUE(ref) << "Destroy waits for the end of the frame";
    EXPECT_NE(s.Find("go"), nullptr);
    t.Frames(1);
    // A Ref notices that its object is gone and reads as false; using it, as below, throws instead
    // of reaching freed memory.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec) << "children go with their parent";
    EXPECT_EQ(s.Find("go"), nullptr);
    EXPECT_THROW((void)rec->label, NullReferenceError);
    EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "c.OnDestroy"), gCalls.end());
}

TEST_F(LifecycleTest, DelayedDestroyFollowsScaledTime) {
    GameObject* go = t.scene().CreateObject("go");
    Ref<GameObject> ref(go);
    Destroy(go, 1.0f);
    // The delay of 1 s is 60 frames at scale 1: 30 before the pause, then 29 and one more after
    // it. The 120 frames at scale 0 count for nothing.
    t.Frames(30);
    Time::timeScale = 0;
    t.Frames(120);
    EXPECT_TRUE(ref) << "time scale 0 holds a delayed destroy";
    Time::timeScale = 1;
    t.Frames(29);
    EXPECT_TRUE(ref);
    t.Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindsActiveObjectsInHierarchyOrder) {
    Scene& s = t.scene();
    GameObject* a = s.CreateObject("a");
    GameObject* b = s.CreateObject("b");
    GameObject* a1 = s.CreateObject("x", a->transform());
    GameObject* b1 = s.CreateObject("x", b->transform());
    a1->SetTag("T");
    b1->SetTag("T");
    // Both objects are named "x"; a comes before b in the scene, so its child wins. A path such as
    // "b/x" picks the other.
    EXPECT_EQ(s.Find("x"), a1);
    EXPECT_EQ(s.Find("b/x"), b1);
    EXPECT_EQ(s.FindAllWithTag("T"), (std::vector<GameObject*>{a1, b1}));
    a->SetActive(false);
    EXPECT_EQ(s.Find("x"), b1) << "inactive objects are not found";
    // b moves in front of a, so b's child comes first even with a active again.
    b->transform()->SetSiblingIndex(0);
    a->SetActive(true);
    EXPECT_EQ(s.FindWithTag("T"), b1) << "sibling order decides";
}

class Thrower : public Behaviour {
    SNIP_COMPONENT(Thrower)
public:
    // Counted before the throw, so the test can see that Update is still called in the frame after
    // an exception.
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::out_of_range("index 3 is outside the array");
    }
};

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    GameObject* go = t.scene().CreateObject("Boom");
    auto* th = go->AddComponent<Thrower>();
    // Created after the throwing object, so its updates show that the frame goes on past the
    // exception.
    Add(t.scene().CreateObject("after"), "after");
    LogCapture log;
    t.Frames(2);
    EXPECT_EQ(th->updates, 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "Thrower.Update on 'Boom': index 3 is outside the array"), 2) << log.Dump();
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "after.Update"), 2) << "other behaviours still run";
}

TEST(TransformTest, ParentingKeepsWorldPoseAndPointsRoundTrip) {
    test::TestApp t;
    Scene& s = t.scene();
    GameObject* p = s.CreateObject("p");
    p->transform()->SetLocalPosition({2, 1, 0});
    p->transform()->SetLocalRotation(90);
    p->transform()->SetLocalScale({2, 2, 1});
    GameObject* c = s.CreateObject("c");
    c->transform()->SetPosition(Vec3{3, 3, 0});
    // Passing true keeps the world pose and works out a new local one. From the parent at (2, 1),
    // the point (3, 3) lies at (1, 2); turned by -90 degrees that is (2, -1), and divided by the
    // scale of 2 it is (1, -0.5).
    c->transform()->SetParent(p->transform(), true);
    Vec3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 3, 1e-5);
    EXPECT_NEAR(w.y, 3, 1e-5);
    Vec3 local = c->transform()->localPosition();  // (1,2) rotated by -90 and halved
    EXPECT_NEAR(local.x, 1.0, 1e-5);
    EXPECT_NEAR(local.y, -0.5, 1e-5);
    Vec2 back = p->transform()->TransformPoint(p->transform()->InverseTransformPoint(Vec2{-4, 7}));
    EXPECT_NEAR(back.x, -4, 1e-5);
    EXPECT_NEAR(back.y, 7, 1e-5);
    // The x axis turned by 90 degrees points along y. Its length stays 1, so the parent's scale of
    // 2 is not part of it.
    EXPECT_NEAR(p->transform()->right().y, 1, 1e-6);
    c->transform()->SetParent(nullptr, false);
    EXPECT_NEAR(c->transform()->position().x, 1.0, 1e-5) << "without keeping, the local pose becomes the world pose";
    // An object may not be its own parent: the chain of parents would have no end.
    EXPECT_THROW(p->transform()->SetParent(p->transform()), std::invalid_argument);
}

}  // namespace
}  // namespace snip
