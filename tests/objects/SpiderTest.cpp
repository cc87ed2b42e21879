// The spider in small fixture levels (tests/data/objects/spider*.json) played in
// the level scene: it rides its rope link by link, facing the next link, and
// steals the candy past the last one; it lets go and hops off when its rope is
// cut or let go (a portal's release, the candy eaten), and keeps climbing when
// another rope goes; a spider on a ring climbs the ring's new rope, and a new
// rope does not reset how far it has climbed.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "objects/ObjectLevelFixture.h"
#include "objects/Spider.h"
#include "rope/Candy.h"

namespace snip {
namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(SNIP_SOURCE_DIR) + "/tests/data/objects/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One stroke across one rope of the spider fixture at y 2.6 (rope 1 crosses it at
// x -0.67, rope 2 at 0.67).
std::string CutRope(int rope, float at) {
    char line[128];
    float x = rope == 1 ? -0.67f : 0.67f;
    std::snprintf(line, sizeof line, "coords world\nat %.2f swipe %.2f 2.6 to %.2f 2.6 over 0.1\n", at, x - 0.45f,
                  x + 0.45f);
    return line;
}

class SpiderTest : public test::ObjectLevelFixture {
protected:
    void PlayFixture(const std::string& name, const char* from = "", const char* to = "") {
        std::string level = Fixture(name);
        ASSERT_FALSE(level.empty());
        if (*from) {
            auto at = level.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            level.replace(at, std::string(from).size(), to);
        }
        PlayLevel(level);
        GameObject* go = GameObject::Find(name == "spider" ? "Spider 1" : "Ring Spider 1");
        ASSERT_TRUE(go);
        spider = go->GetComponent<Spider>();
        ASSERT_TRUE(spider);
        candy = GameObject::Find("Candy")->GetComponent<Candy>();
        ASSERT_TRUE(candy);
        home = candy->transform()->parent();  // the level, where the spider was placed
    }
    Transform* Rope(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->transform() : nullptr;
    }
    bool CandyFalling() {
        auto* own = candy->GetComponent<CircleCollider2D>();
        return own && !own->enabled();
    }
    // Angle in degrees between the spider's local -y axis and the way to `target`.
    float FacingError(const Transform* target) const {
        Transform* t = spider->transform();
        float r = t->rotation() * 3.14159265f / 180.0f;
        Vec3 to = target->position() - t->position();
        float want = std::atan2(to.y, to.x), have = std::atan2(-std::cos(r), std::sin(r));
        float d = std::fabs(want - have) * 180.0f / 3.14159265f;
        return d > 180 ? 360 - d : d;
    }
    // Runs frames until `seconds` since the load, noting the spider's drop.
    void RunNoting(float seconds) {
        while (LevelTime() < seconds) {
            t.Frames(1);
            if (spider && spider->dropped() && dropFrame < 0) {
                dropFrame = Time::frameCount;
                dropY = spider->transform()->position().y;
            }
        }
    }

    Ref<Spider> spider;
    Ref<Candy> candy;
    Transform* home = nullptr;
    int dropFrame = -1;
    float dropY = 0;
};

// Rope 1 has N links: the spider rides link 0, 1, ..., N - 1 in turn, each once,
// facing the next link (the candy from the last), and within 0.05 of the last link
// it takes the candy, which falls out of the level with the spider on it.
TEST_F(SpiderTest, ClimbsThroughEveryLinkAndStealsPastTheLast) {
    PlayFixture("spider");
    Transform* rope = Rope("Rope 1");
    ASSERT_TRUE(rope);
    const int n = rope->childCount();
    EXPECT_EQ(spider->destination(), rope->GetChild(spider->chainIndex() - 1));
    ASSERT_GE(n, 5);
    float path = 0;  // along the chain, from the first link to the last
    for (int i = 1; i < n; ++i) {
        Vec3 d = rope->GetChild(i)->position() - rope->GetChild(i - 1)->position();
        path += std::hypot(d.x, d.y);
    }
    std::vector<Transform*> rides;
    float worstFacing = 0, lastDistance = 99;
    int stealFrame = -1;
    while (LevelTime() < 8 && stealFrame < 0) {
        t.Frames(1);
        Transform* parent = spider->transform()->parent();
        if (rides.empty() || rides.back() != parent) rides.push_back(parent);
        if (spider->stealing()) {
            stealFrame = Time::frameCount;
            break;
        }
        ASSERT_TRUE(spider->moving());
        EXPECT_EQ(parent, rope->GetChild(spider->chainIndex() - 1));
        if (Transform* target = spider->lookTarget()) {
            Transform* want = spider->chainIndex() < n ? rope->GetChild(spider->chainIndex()) : candy->transform();
            EXPECT_EQ(target, want);
            worstFacing = std::max(worstFacing, FacingError(target));
        }
        Vec3 d = rope->GetChild(n - 1)->position() - spider->transform()->position();
        lastDistance = std::hypot(d.x, d.y);
    }
    ASSERT_GT(stealFrame, 0) << "no steal within 8 s";
    // Link 0 lies on the spider's starting spot: it is passed on to link 1 in its first
    // frame, before the first look here.
    const int first = n + 1 - static_cast<int>(rides.size());
    ASSERT_GE(first, 0);
    EXPECT_LE(first, 1);
    for (int i = first; i < n; ++i) EXPECT_EQ(rides[i - first], rope->GetChild(i)) << "ride " << i;
    EXPECT_EQ(rides.back(), candy->transform());
    // The frame before the steal the spider stood within one frame's climb of 0.05.
    EXPECT_LT(lastDistance, Spider::kReachDistance + 0.4f / 60 + 0.01f);
    EXPECT_LT(worstFacing, 12.0f);
    // The chain's length at 0.4 units/s (the anchor is 2.16 from where the candy starts).
    EXPECT_NEAR(LevelTime(), path / 0.4f, 0.25f) << path;
    EXPECT_TRUE(CandyFalling());
    EXPECT_FALSE(spider->dropped());
    EXPECT_EQ(Plays("spider"), 2);  // setting off, and the steal
    RunUntil(LevelTime() + 4);
    EXPECT_EQ(Named("level_lost").size(), 1u);
    EXPECT_EQ(Named("level_won").size(), 0u);
}

struct ReleaseCase {
    const char* name;
    const char* script;  // an input script (empty: none)
    float releaseAt;     // the candy lets go of every rope at this time, as a portal does (0: never)
    bool drops;          // the spider lets go; else it is still climbing at 3.5 s
    friend void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }
};

class SpiderReleaseTest : public SpiderTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(SpiderReleaseTest, LetsGoOnlyWhenItsOwnRopeGoes) {
    const ReleaseCase& c = GetParam();
    PlayFixture("spider");
    const std::string script = *c.script ? CutRope(c.script[0] - '0', 2.0f) : "";
    const float released = *c.script ? 2.0f : c.releaseAt;
    // Up to the release: climbing.
    if (!script.empty()) PlayScriptUntil(script, released + 0.2f);
    else {
        RunNoting(released);
        candy->RemoveAllDistanceJoint();
        RunNoting(released + 0.2f);
    }
    RunNoting(LevelTime());
    if (!c.drops) {
        // The candy swings under the spider's rope: the spider rides with its link.
        float worst = 0;
        while (LevelTime() < 3.5f) {
            RunNoting(LevelTime() + 1.0f / 60);
            Vec3 d = spider->destination()->position() - spider->transform()->position();
            worst = std::max(worst, std::hypot(d.x, d.y));
        }
        EXPECT_LT(worst, 0.4f) << "left behind by the swinging link";
        EXPECT_TRUE(spider->moving());
        EXPECT_FALSE(spider->dropped());
        EXPECT_GE(spider->chainIndex(), 4);  // of 7, about 0.3 apart
        return;
    }
    ASSERT_TRUE(spider->dropped());
    EXPECT_FALSE(spider->moving());
    EXPECT_FALSE(spider->stealing());
    EXPECT_EQ(spider->transform()->parent(), home);
    auto* rb = spider->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->bodyType(), BodyType::Dynamic);
    EXPECT_TRUE(rb->simulated());
    const int index = spider->chainIndex();
    const float y0 = spider->transform()->position().y;
    RunNoting(LevelTime() + 1.0f);
    // It fell and stopped reacting; the candy was not stolen.
    EXPECT_LT(spider->transform()->position().y, y0 - 1.0f);
    EXPECT_EQ(spider->chainIndex(), index);
    EXPECT_FALSE(CandyFalling());
    RunNoting(LevelTime() + Spider::kDroppedLifetime);
    EXPECT_FALSE(spider) << "a dropped spider is removed";
}

INSTANTIATE_TEST_SUITE_P(Releases, SpiderReleaseTest,
                         ::testing::Values(ReleaseCase{"ItsRopeCut", "1", 0, true},
                                           ReleaseCase{"OtherRopeCut", "2", 0, false},
                                           ReleaseCase{"PortalLetsEveryRopeGo", "", 2.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hop: one upward force of 130 newtons for one step lifts the 1 kg spider before it falls.
TEST_F(SpiderTest, HopsUpWhenItsRopeIsCut) {
    PlayFixture("spider");
    PlayScriptUntil(CutRope(1, 2.0f), 1.9f);
    ASSERT_TRUE(spider->moving());
    float before = 0, peak = -99;
    bool seen = false;
    for (int f = 0; f < 60; ++f) {
        PlayScriptUntil(CutRope(1, 2.0f), LevelTime() + 1.0f / 60);
        if (!spider->dropped()) {
            before = spider->transform()->position().y;
            continue;
        }
        seen = true;
        peak = std::max(peak, spider->transform()->position().y);
    }
    ASSERT_TRUE(seen);
    // 130 N for 1/60 s is 2.2 units/s up: about 0.24 units of rise.
    EXPECT_GT(peak, before + 0.12f);
    EXPECT_LT(peak, before + 0.5f);
}

// The candy eaten while the spider climbs: the creature lets go of every rope and
// the spider drops; the level is won.
TEST_F(SpiderTest, DropsWhenTheCandyIsEaten) {
    PlayFixture("spider", "\"creature\": [0, -3.4]", "\"creature\": [0, 1.0]");
    RunNoting(0.5f);
    EXPECT_TRUE(spider->dropped());
    EXPECT_FALSE(spider->stealing());
    RunUntil(4);
    EXPECT_EQ(Named("level_won").size(), 1u);
}

// A new rope does not start the count again: a spider that climbed k links of one
// rope goes on at link k of the next.
TEST_F(SpiderTest, ANewRopeKeepsTheLinkIndex) {
    PlayFixture("spider");
    RunNoting(1.5f);
    const int k = spider->chainIndex();
    ASSERT_GE(k, 2);
    Transform* other = Rope("Rope 2");
    spider->OnRopeCreated(other);
    RunNoting(LevelTime() + 2.0f / 60);
    EXPECT_EQ(spider->chainIndex(), k + 1);
    EXPECT_EQ(spider->transform()->parent(), other->GetChild(k));
    EXPECT_EQ(spider->destination(), other->GetChild(k));
}

// A spider on a ring: nothing until the ring catches; 0.01 s after the ring's rope is
// made the spider rides its link 0. Cutting that rope in time wins; waiting loses.
TEST_F(SpiderTest, OnARingItClimbsTheNewRopeAndCanBeBeaten) {
    for (bool cutInTime : {true, false}) {
        SCOPED_TRACE(cutInTime ? "cut in time" : "left alone");
        PlayFixture("spider_ring");
        std::string script = "coords world\nat 1.0 swipe -0.5 3.0 to 0.5 3.0 over 0.1\n";
        if (cutInTime) script += "at 3.2 swipe -0.8 0.0 to 0.8 0.0 over 0.1\n";
        int made = -1, rode = -1;
        while (LevelTime() < 10 && rode < 0) {
            PlayScriptUntil(script, LevelTime() + 1.0f / 60);
            GameObject* holder = GameObject::Find("CHolder");
            if (!holder) {
                EXPECT_FALSE(spider->moving());
                EXPECT_EQ(spider->transform()->parent(), home);
                continue;
            }
            if (made < 0) made = Time::frameCount;
            if (spider->transform()->parent() == holder->transform()->GetChild(0)) rode = Time::frameCount;
        }
        ASSERT_GT(made, 0) << "the ring never caught";
        EXPECT_EQ(rode - made, 1) << "0.01 s: the next frame";
        PlayScriptUntil(script, 10);
        EXPECT_EQ(Named("level_won").size(), cutInTime ? 1u : 0u);
        EXPECT_EQ(Named("level_lost").size(), cutInTime ? 0u : 1u);
        events.clear();
    }
}

}  // namespace
}  // namespace snip
