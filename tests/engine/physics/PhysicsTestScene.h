// A small fixture for the physics tests: a scene with its world, helpers to
// make bodies and the reference rope (26 links hinged at their midpoints from a
// static anchor to a heavy candy), and a probe behaviour counting callbacks.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace snip::test {

struct Probe : Behaviour {
    SNIP_COMPONENT(Probe)
public:
    int triggerEnter = 0, triggerExit = 0, collisionEnter = 0, collisionExit = 0, down = 0, drag = 0, up = 0;
    std::string lastOtherTag;
    std::function<void(Collider2D&)> onEnter;
    void OnTriggerEnter2D(Collider2D& o) override {
        ++triggerEnter;
        lastOtherTag = o.tag();
        if (onEnter) onEnter(o);
    }
    void OnTriggerExit2D(Collider2D&) override { ++triggerExit; }
    void OnCollisionEnter2D(Collision2D& c) override {
        ++collisionEnter;
        lastOtherTag = c.gameObject->tag();
    }
    void OnCollisionExit2D(Collision2D&) override { ++collisionExit; }
    void OnMouseDown() override { ++down; }
    void OnMouseDrag() override { ++drag; }
    void OnMouseUp() override { ++up; }
};

class PhysicsTest : public ::testing::Test {
protected:
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Physics2D::ResetDefaults();
        Scene::SetActive(&scene);
    }
    void TearDown() override {
        scene.Clear();
        Physics2D::ResetDefaults();
    }

    // A circle; `withBody` false makes a collider without any body (static).
    GameObject* Ball(Vec2 at, float radius, BodyType type, bool trigger = false, bool withBody = true) {
        GameObject* g = scene.CreateObject("ball");
        g->transform()->SetPosition(at);
        if (withBody) g->AddComponent<Rigidbody2D>()->SetBodyType(type);
        auto* c = g->AddComponent<CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = trigger;
        return g;
    }
    // A dynamic ball of radius 0.1 held at most `length` from the world origin by a
    // max-distance joint.
    GameObject* CappedBall(Vec2 at, float length) {
        GameObject* g = Ball(at, 0.1f, BodyType::Dynamic);
        auto* dj = g->AddComponent<DistanceJoint2D>();
        dj->autoConfigureDistance = false;
        dj->maxDistanceOnly = true;
        dj->distance = length;
        dj->connectedAnchor = {0, 0};
        dj->autoConfigureConnectedAnchor = false;
        return g;
    }
    void Run(float seconds) {
        int n = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < n; ++i) world.FixedStep(kDt);
    }

    // The reference rope: links of radius 0.05 (density 1) spaced `spacing`, on layer
    // 8 which collides with nothing, from a static anchor at `anchor` along `dir`
    // to a candy of radius 0.3 (density 1). A distance joint from the candy to the
    // anchor of length 26 × spacing + djExtra unless djExtra < 0.
    struct Rope {
        GameObject* anchor;
        std::vector<GameObject*> links;
        GameObject* candy;
        float length;
    };
    Rope MakeRope(Vec2 anchor, Vec2 dir, float spacing, float djExtra, GameObject* candy = nullptr) {
        for (int l = 0; l < 32; ++l) Physics2D::IgnoreLayerCollision(8, l);
        Rope r;
        r.length = 26 * spacing;
        r.anchor = scene.CreateObject("anchor");
        r.anchor->transform()->SetPosition(anchor);
        r.anchor->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
        if (!candy) {
            candy = scene.CreateObject("candy");
            candy->transform()->SetPosition(anchor + dir * r.length);
            candy->AddComponent<Rigidbody2D>();
            candy->AddComponent<CircleCollider2D>()->radius = 0.3f;
            candy->SetLayer(8);
        }
        r.candy = candy;
        GameObject* holder = scene.CreateObject("rope");
        GameObject* prev = r.anchor;
        Vec2 half = dir * (spacing * 0.5f);
        for (int k = 1; k <= 26; ++k) {
            GameObject* link = scene.CreateObject("chain " + std::to_string(k), holder->transform());
            link->SetLayer(8);
            link->transform()->SetPosition(anchor + dir * ((k - 0.5f) * spacing));
            link->AddComponent<Rigidbody2D>();
            link->AddComponent<CircleCollider2D>()->radius = 0.05f;
            auto* h = link->AddComponent<HingeJoint2D>();
            h->connectedBody = prev->GetComponent<Rigidbody2D>();
            h->anchor = -half;
            r.links.push_back(link);
            prev = link;
        }
        auto* h = prev->AddComponent<HingeJoint2D>();
        h->connectedBody = candy->GetComponent<Rigidbody2D>();
        h->anchor = half;
        if (djExtra >= 0) {
            auto* dj = candy->AddComponent<DistanceJoint2D>();
            dj->connectedBody = r.anchor->GetComponent<Rigidbody2D>();
            dj->autoConfigureDistance = false;
            dj->maxDistanceOnly = true;
            dj->distance = r.length + djExtra;
        }
        return r;
    }
    // Largest gap between the two ends of any hinge of the rope.
    static float MaxHingeGap(const Rope& r) {
        float gap = 0;
        for (GameObject* l : r.links)
            for (auto* h : l->GetComponents<HingeJoint2D>())
                gap = std::max(gap, Vec2::Distance(h->worldAnchor(), h->worldConnectedAnchor()));
        return gap;
    }
};

}  // namespace snip::test
