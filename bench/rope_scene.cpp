// Cost of one fixed physics step for scenes of ropes holding one candy, and how
// far the candy sags below where the ropes' distance caps should hold it.
// Groups of 4 reference ropes (26 links of radius 0.05, hinged at their
// midpoints) from anchors at x = -1.5, -0.5, 0.5, 1.5, y = 4 to a candy at the
// origin; 1 or 4 groups 6 m apart. Taut: link spacing = anchor distance / 26;
// slack: spacing 0.2. Args: groups, taut (0/1), settings (0: the engine's, 1: plain 8/3 single step).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace snip {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLinks = 26;
constexpr int kLinkLayer = 8;

struct Group {
    GameObject* candy;
    float expectedY;  // where the distance caps put the candy
};

Group BuildGroup(Scene& scene, float x0, bool taut) {
    Group g;
    GameObject* candy = scene.CreateObject("candy");
    candy->SetLayer(kLinkLayer);
    candy->transform()->SetPosition(Vec2{x0, 0});
    candy->AddComponent<Rigidbody2D>();
    candy->AddComponent<CircleCollider2D>()->radius = 0.3f;
    g.candy = candy;
    g.expectedY = 0;
    const float xs[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (float dx : xs) {
        Vec2 a{x0 + dx, 4};
        Vec2 b{x0, 0};
        float d = Vec2::Distance(a, b);
        Vec2 dir = (b - a) / d;
        float spacing = taut ? d / kLinks : 0.2f;
        float length = spacing * kLinks;
        // The lowest point every cap allows, straight below the anchors' middle.
        g.expectedY = std::min(g.expectedY, 4 - std::sqrt(std::max(0.0f, length * length - dx * dx)));
        GameObject* anchor = scene.CreateObject("anchor");
        anchor->transform()->SetPosition(a);
        anchor->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
        GameObject* holder = scene.CreateObject("rope");
        GameObject* prev = anchor;
        float place = d / kLinks;  // slack links start bunched on the straight line
        for (int k = 1; k <= kLinks; ++k) {
            GameObject* link = scene.CreateObject("chain " + std::to_string(k), holder->transform());
            link->SetLayer(kLinkLayer);
            link->transform()->SetPosition(a + dir * ((k - 0.5f) * place));
            link->AddComponent<Rigidbody2D>();
            link->AddComponent<CircleCollider2D>()->radius = 0.05f;
            auto* h = link->AddComponent<HingeJoint2D>();
            h->connectedBody = prev->GetComponent<Rigidbody2D>();
            h->autoConfigureConnectedAnchor = false;
            h->anchor = dir * (-0.5f * spacing);
            h->connectedAnchor = prev == anchor ? Vec2{} : dir * (0.5f * spacing);
            prev = link;
        }
        auto* h = prev->AddComponent<HingeJoint2D>();
        h->connectedBody = candy->GetComponent<Rigidbody2D>();
        h->autoConfigureConnectedAnchor = false;
        h->anchor = dir * (0.5f * spacing);
        auto* dj = candy->AddComponent<DistanceJoint2D>();
        dj->connectedBody = anchor->GetComponent<Rigidbody2D>();
        dj->autoConfigureDistance = false;
        dj->maxDistanceOnly = true;
        dj->distance = length;
    }
    return g;
}

void BM_RopeStep(benchmark::State& state) {
    int groups = static_cast<int>(state.range(0));
    bool taut = state.range(1) != 0;
    bool plain = state.range(2) != 0;
    Physics2D::ResetDefaults();
    for (int l = 0; l < 32; ++l) Physics2D::IgnoreLayerCollision(kLinkLayer, l);
    Physics2D::SetAllowSleeping(false);
    StepSettings chosen = Physics2D::stepSettings();
    if (plain) Physics2D::SetStepSettings(1, 8, 3);
    Scene scene;
    Scene::SetActive(&scene);
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    std::vector<Group> gs;
    for (int i = 0; i < groups; ++i) gs.push_back(BuildGroup(scene, i * 6.0f, taut));
    for (int i = 0; i < 600; ++i) world.FixedStep(kDt);  // 10 s to settle
    double sag = -1e9;
    for (auto& g : gs) sag = std::max(sag, double(g.expectedY - g.candy->transform()->position().y));
    for (auto _ : state) world.FixedStep(kDt);
    state.counters["sag_mm"] = sag * 1000.0;
    state.counters["bodies"] = world.bodyCount();
    state.counters["subSteps"] = Physics2D::stepSettings().subSteps;
    state.SetLabel(std::string(taut ? "taut" : "slack") + (plain ? " plain 1x8/3" : " engine " +
        std::to_string(chosen.subSteps) + "x" + std::to_string(chosen.velocityIterations) + "/" +
        std::to_string(chosen.positionIterations)));
    scene.Clear();
    Physics2D::ResetDefaults();
}

BENCHMARK(BM_RopeStep)
    ->ArgNames({"groups", "taut", "plain"})
    ->ArgsProduct({{1, 4}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace snip

BENCHMARK_MAIN();
