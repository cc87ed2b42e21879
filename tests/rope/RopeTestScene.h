// A small scene for the rope tests: the frame loop with the engine installed, a
// chain template of 0.2-unit links on the rope layer, anchors, a candy body, a
// rope material with a tint and a tiling, and a swipe cutter off to the side.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/TrailRenderer.h"
#include "rope/GameState.h"
#include "rope/Rope2D.h"
#include "rope/RopeCutter.h"
#include "rope/RopeTypes.h"
#include "rope/UseLineRenderer.h"
#include "support/TestApp.h"

namespace snip::test {

class RopeScene : public ::testing::Test {
protected:
    static constexpr int kLinkLayer = 8;

    void SetUp() override {
        Physics2D::ResetDefaults();
        for (int l = 0; l < 32; ++l) Physics2D::IgnoreLayerCollision(kLinkLayer, l);
        Physics2D::IgnoreLayerCollision(kLinkLayer, kCutterLayer, false);
        RegisterRopeTypes(Registry::Get());
        UseLineRenderer::brokenChainsHolderCreated = false;
        GameState::usingSlider = false;
        Sprites::Define({"test_link", "", {0.2f, 0.2f}});
        chain = LinkTemplate("TestChainLink", 0.1f);
        ropeMat = std::make_shared<Material>("test_rope");
        ropeMat->SetColor(UseLineRenderer::kTintColor, Color{1, 1, 1, 1});
        ropeMat->mainTextureScale = {3, 2};
    }
    void TearDown() override {
        scene().Clear();
        Physics2D::ResetDefaults();
        GameState::usingSlider = false;
    }

    Scene& scene() { return t.scene(); }

    /// A chain link template 0.2 long (its sprite) with a collider of `radius`.
    static PrefabRef LinkTemplate(const std::string& name, float radius) {
        Json link = Json::parse(R"({"tag": "Rope2D", "layer": 8,
            "components": [
              {"type": "SpriteRenderer", "sprite": "test_link"},
              {"type": "Rigidbody2D", "mass": 0.02},
              {"type": "CircleCollider2D", "radius": 0.1},
              {"type": "HingeJoint2D", "enabled": false}]})");
        link["name"] = name;
        link["components"][2]["radius"] = radius;
        return TemplateLibrary::FromJson(name, link);
    }

    GameObject* Anchor(Vec2 at, BodyType type = BodyType::Static) {
        GameObject* a = scene().CreateObject("Anchor");
        a->transform()->SetPosition(at);
        a->AddComponent<Rigidbody2D>()->SetBodyType(type);
        return a;
    }
    GameObject* Candy(Vec2 at) {
        GameObject* c = scene().CreateObject("Candy");
        c->SetTag("Candy");
        c->SetLayer(9);
        c->transform()->SetPosition(at);
        c->AddComponent<Rigidbody2D>();
        c->AddComponent<CircleCollider2D>()->radius = 0.3f;
        return c;
    }
    /// A level rope: hinged to both ends, end links hidden, drawn as a line.
    GameObject* Hang(Rope2D& builder, GameObject* a, GameObject* b, float ropeLength = 0, float width = 0.06f) {
        GameObject* holder = scene().CreateObject("Rope");
        builder.CreateRope(holder, chain, a->transform(), b->transform(), false, false, true, true, true, true, ropeMat,
                           width, ropeLength);
        return holder;
    }
    static std::vector<std::string> Names(Transform* t) {
        std::vector<std::string> out;
        for (Transform* c : t->children()) out.push_back(c->name());
        return out;
    }

    /// A cutter as the level scene has it: a kinematic trigger with a trail, on its own layer.
    static constexpr int kCutterLayer = 10;
    RopeCutter* MakeCutter(float radius = 0.1f) {
        GameObject* c = scene().CreateObject("Cutter");
        c->SetLayer(kCutterLayer);
        c->transform()->SetPosition(Vec3(20, 20, -1));
        c->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
        auto* blade = c->AddComponent<CircleCollider2D>();
        blade->isTrigger = true;
        blade->radius = radius;
        c->AddComponent<TrailRenderer>()->time = 0.3f;
        return c->AddComponent<RopeCutter>();
    }
    /// Cuts the link `name` of `rope` as a swipe contact does.
    static void Cut(RopeCutter* cutter, Transform* rope, const std::string& name) {
        Transform* link = rope->Find(name);
        ASSERT_NE(link, nullptr) << name;
        bool was = cutter->cutting;
        cutter->cutting = true;
        cutter->OnTriggerEnter2D(*link->GetComponent<CircleCollider2D>());
        cutter->cutting = was;
    }

    TestApp t;
    PrefabRef chain;
    MaterialRef ropeMat;
};

}  // namespace snip::test
