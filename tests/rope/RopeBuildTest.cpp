/*
 * Checks how Rope2D builds a rope between two objects and takes it down again. CreateRope works
 * out the link count and size from the rope length, spreads the links over the gap, hinges them in
 * a row and caps the distance between the two ends. The builder keeps its link scale from rope to
 * rope, so a test that needs unscaled links starts with a new builder. Links can also come from a
 * pool set up by Initialize, and Remove depends on that pool to take the middle links back.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "rope/RopeTestScene.h"

namespace snip {
namespace {

using test::RopeScene;

class RopeBuildTest : public RopeScene {};

struct BuildCase {
    const char* what;
    // A ropeLength of 0 means that the rope is as long as the gap.
    float gap, ropeLength;
    int links;
    float chainScale, spacing, capDistance;
    bool shortWarning;
};

TEST_F(RopeBuildTest, LinkCountsSizesPlacesAndCapsFollowTheGap) {
    // The link count is trunc(length / link size / 0.95) + 1. For a gap of 2 that is trunc(10.5) +
    // 1 = 11, and ten spaces of 0.2 fill the gap. For a gap of 10 the size grows to 0.2 * 2.08 =
    // 0.416, giving trunc(25.3) + 1 = 26 links 0.4 apart. Slack changes the spacing and not the
    // count: a length of 2 still gives 11 links, placed 0.1 apart over the gap of 1. A gap of 0.15
    // counts 0, which leaves one link.
    const BuildCase cases[] = {
        {"0.2 links over 2", 2, 0, 11, 1, 0.2f, 2 + std::pow(11.0f, 1.3f) * 0.0065f, false},
        {"a gap of 10 scales the links", 10, 0, 26, 2.08f, 0.4f, 10 + std::pow(2.08f * 26, 1.3f) * 0.0065f, false},
        {"slack: rope 2 over a gap of 1", 1, 2, 11, 1, 0.1f, 2 + std::pow(11.0f, 1.3f) * 0.0065f, false},
        {"a gap under one link", 0.15f, 0, 1, 1, 0, 0.15f, true},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* a = Anchor({0, 0});
        GameObject* b = Candy({0, -c.gap});
        LogCapture log;
        // A new builder for each case, because the scale of 2.08 from the second case would
        // otherwise carry over into the third.
        Rope2D builder;
        GameObject* holder = Hang(builder, a, b, c.ropeLength);
        Transform* rope = holder->transform();

        EXPECT_EQ(holder->tag(), "ChainHolder");
        ASSERT_EQ(rope->childCount(), c.links);
        EXPECT_FLOAT_EQ(builder.chainScale, c.chainScale);
        for (int k = 0; k < c.links; ++k) {
            Transform* link = rope->GetChild(k);
            EXPECT_EQ(link->name(), "chain " + std::to_string(k + 1));
            EXPECT_NEAR(link->position().y, -c.spacing * k, 1e-4f) << link->name();
            EXPECT_NEAR(link->localScale().x, c.chainScale, 1e-5f);
        }
        // A single link has no spacing and stays at A, so the end check does not apply to it.
        if (c.links > 1) {
            EXPECT_NEAR(rope->GetChild(c.links - 1)->position().y, -c.gap, 1e-5f) << "the last lands on B";
        }
        auto caps = b->GetComponents<DistanceJoint2D>();
        ASSERT_EQ(caps.size(), 1u);
        // The cap follows the rope length and not the gap, plus an allowance that grows with scale
        // and link count. It comes to about 2.15 for 11 links and 11.16 for 26 scaled ones. The
        // one-link rope gets its bare gap of 0.15.
        EXPECT_NEAR(caps[0]->distance, c.capDistance, 1e-4f);
        // As a maximum only, the cap lets the candy come closer than its distance. It must not
        // configure itself, since that would replace the computed distance with the current one.
        EXPECT_TRUE(caps[0]->maxDistanceOnly);
        EXPECT_FALSE(caps[0]->autoConfigureDistance);
        EXPECT_EQ(caps[0]->connectedBody.get(), a->GetComponent<Rigidbody2D>());
        EXPECT_EQ(log.Count(LogLevel::Warning, Rope2D::kShortDistanceWarning), c.shortWarning ? 1 : 0);
        EXPECT_EQ(holder->GetComponent<UseLineRenderer>() != nullptr, !c.shortWarning);
        scene().Clear();
    }
}

TEST_F(RopeBuildTest, EndsAreHingedToTheAnchorAndTheCandy) {
    GameObject* a = Anchor({0, 0});
    GameObject* b = Candy({1.2f, -1.6f});
    Rope2D builder;
    Transform* rope = Hang(builder, a, b, 0, 0.07f)->transform();
    // Links lie along the rope, x pointing to the end further right (here B).
    EXPECT_NEAR(rope->GetChild(2)->rotation(), std::atan2(-1.6f, 1.2f) * kRad2Deg, 1e-3f);
    t.Frames(1);
    const int n = rope->childCount();
    ASSERT_GE(n, 3);
    auto first = rope->GetChild(0)->GetComponents<HingeJoint2D>();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->connectedBody.get(), rope->GetChild(1)->GetComponent<Rigidbody2D>()) << "link-to-link first";
    EXPECT_EQ(first[1]->connectedBody.get(), a->GetComponent<Rigidbody2D>()) << "then the suspension";
    // Each middle link holds one hinge, to its successor. With the extra suspension on the first
    // link and the last link's hinge to the candy, n links carry n + 1 hinges.
    for (int k = 1; k < n - 1; ++k) {
        auto h = rope->GetChild(k)->GetComponents<HingeJoint2D>();
        ASSERT_EQ(h.size(), 1u);
        EXPECT_TRUE(h[0]->enabled());
        EXPECT_EQ(h[0]->connectedBody.get(), rope->GetChild(k + 1)->GetComponent<Rigidbody2D>());
    }
    auto last = rope->GetChild(n - 1)->GetComponents<HingeJoint2D>();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->connectedBody.get(), b->GetComponent<Rigidbody2D>());
    for (Transform* link : rope->children()) EXPECT_FALSE(link->GetComponent<Renderer>()->enabled());
    auto* line = rope->GetComponent<UseLineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->ropeMaterial, ropeMat);
    EXPECT_FLOAT_EQ(line->width, 0.07f);
}

TEST_F(RopeBuildTest, UnhingedEndsAreLockedOrLeftAsAsked) {
    GameObject* a = Anchor({0, 0});
    GameObject* b = Candy({0, -1});
    Rope2D builder;
    GameObject* holder = scene().CreateObject("Rope");
    // These flags lock both ends, hinge neither to its object, hide the end links and ask for no
    // line. The middle links must then stay visible, since nothing else draws the rope.
    builder.CreateRope(holder, chain, a->transform(), b->transform(), true, true, false, false, true, false, ropeMat, 0,
                       0);
    Transform* rope = holder->transform();
    const int n = rope->childCount();
    Transform* first = rope->GetChild(0);
    Transform* last = rope->GetChild(n - 1);
    EXPECT_TRUE(first->GetComponent<Rigidbody2D>()->isKinematic());
    EXPECT_TRUE(last->GetComponent<Rigidbody2D>()->isKinematic());
    // The one hinge left is the link to its successor; the suspension to A is not added.
    EXPECT_EQ(first->GetComponents<HingeJoint2D>().size(), 1u);
    EXPECT_TRUE(last->GetComponents<HingeJoint2D>().empty()) << "without B the last link keeps no hinge";
    EXPECT_FALSE(first->GetComponent<Renderer>()->enabled()) << "hidden end";
    EXPECT_FALSE(last->GetComponent<Renderer>()->enabled()) << "hidden end";
    EXPECT_TRUE(rope->GetChild(1)->GetComponent<Renderer>()->enabled()) << "links drawn themselves";
    EXPECT_EQ(holder->GetComponent<UseLineRenderer>(), nullptr);
}

TEST_F(RopeBuildTest, TheBuilderKeepsItsLinkSizeForLaterRopes) {
    Rope2D builder;
    Hang(builder, Anchor({0, 0}), Candy({0, -10}));
    ASSERT_FLOAT_EQ(builder.chainScale, 2.08f);
    Transform* second = Hang(builder, Anchor({5, 0}), Candy({5, -2}))->transform();
    EXPECT_FLOAT_EQ(builder.chainScale, 2.08f);
    EXPECT_EQ(second->childCount(), 6) << "trunc(2 / 0.416 / 0.95) = 5 counted, so 6 links";
    EXPECT_FLOAT_EQ(second->GetChild(3)->localScale().x, 2.08f);
    // A still longer gap scales against the current size and comes back to 26 links.
    Transform* third = Hang(builder, Anchor({10, 0}), Candy({10, -40}))->transform();
    // At the kept size of 0.416 a gap of 40 would count 101 links, so the size grows again until
    // 25 are counted, plus the one that closes the row.
    EXPECT_EQ(third->childCount(), 26);
}

TEST_F(RopeBuildTest, PoolHandsOutIdleObjectsAndGrowsPastItsSize) {
    Rope2D builder;
    builder.Initialize(chain, 50);
    PoolingSystem& pool = *builder.ropePool;
    GameObject* idle = scene().Find(Rope2D::kAvailableHolderName);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->transform()->childCount(), 50);
    std::vector<GameObject*> out;
    for (int i = 0; i < 50; ++i) out.push_back(pool.Create());
    EXPECT_EQ(pool.pooledObjects.size(), 50u) << "the first 50 come from the pool";
    // All 50 pooled objects are active by now, so the pool has to make a new one, and it adds that
    // one to its list.
    GameObject* extra = pool.Create();
    EXPECT_EQ(pool.pooledObjects.size(), 51u);
    EXPECT_TRUE(extra->activeInHierarchy());
    EXPECT_EQ(extra->name(), "availableChain");
    EXPECT_EQ(extra->transform()->parent(), idle->transform());

    pool.Remove(out[7]);
    EXPECT_FALSE(out[7]->activeSelf());
    EXPECT_EQ(pool.Create(), out[7]) << "the first idle object is handed out again";
    // Takes the object off the list, which now holds 50, and reports whether it was there. The
    // second call finds nothing.
    EXPECT_TRUE(pool.RemoveFromList(out[3]));
    EXPECT_FALSE(pool.RemoveFromList(out[3]));
    // Entry 4 stands before entry 5 in the list, so the next Create meets the destroyed object
    // first. It drops that entry, which brings the count from 50 to 49, and then hands out entry
    // 5.
    DestroyImmediate(out[4]);
    pool.Remove(out[5]);
    EXPECT_EQ(pool.Create(), out[5]) << "a destroyed entry is skipped, not handed out";
    EXPECT_EQ(pool.pooledObjects.size(), 49u);

    Rope2D second;
    second.Initialize(chain, 2);
    EXPECT_EQ(second.availableChainsHolder.get(), idle) << "builders share the one holder";
}

TEST_F(RopeBuildTest, RemoveReturnsTheMiddleLinksAndDestroysTheRest) {
    Rope2D builder;
    EXPECT_NO_THROW(builder.Remove()) << "nothing built yet: nothing happens";
    builder.Initialize(chain, 50);
    Transform* rope = Hang(builder, Anchor({0, 0}), Candy({0, -2}))->transform();
    ASSERT_EQ(rope->childCount(), 11);
    // Ref handles, because three of these links are about to be destroyed and a raw pointer could
    // not tell.
    std::vector<Ref<GameObject>> links;
    for (Transform* l : rope->children()) links.emplace_back(l->gameObject());
    builder.Remove();
    // Lets the destruction take effect before the handles are checked.
    t.Frames(1);
    EXPECT_FALSE(builder.objHolder) << "the holder is destroyed";
    for (int k : {0, 9, 10}) EXPECT_FALSE(links[static_cast<size_t>(k)]) << "end link " << k + 1 << " destroyed";
    for (int k = 1; k <= 8; ++k) {
        GameObject* l = links[static_cast<size_t>(k)].get();
        ASSERT_NE(l, nullptr) << "link " << k + 1 << " back in the pool";
        EXPECT_FALSE(l->activeSelf());
        EXPECT_EQ(l->name(), "availableChain");
        EXPECT_FALSE(l->GetComponent<HingeJoint2D>()->enabled());
    }
    // Of the 50 pooled objects the three destroyed end links have left the list, while the eight
    // middle ones are idle in it again.
    EXPECT_EQ(builder.ropePool->pooledObjects.size(), 47u);
    EXPECT_NO_THROW(builder.Remove()) << "the holder has gone: nothing happens";

    // Building works without Initialize, since the links need not come from a pool. Taking the
    // rope down does not, and it throws instead of quietly doing nothing.
    Rope2D plain;
    Hang(plain, Anchor({3, 0}), Candy({3, -2}));
    EXPECT_THROW(plain.Remove(), NullReferenceError) << "Remove needs the pool";
}

}  // namespace
}  // namespace snip
