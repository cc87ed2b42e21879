// A small level for the candy and suspension tests: a camera, the level
// controller and dialog service standing by (their instances set by hand, their
// own start-up not run), a real swipe cutter, a sound player, the effect holder,
// a chain template of 0.2-unit links and a candy of radius 0.3 that ropes hang from.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/DialogController.h"
#include "framework/Sound.h"
#include "objects/MonoUtils.h"
#include "objects/SharedTypes.h"
#include "play/HomeController.h"
#include "play/MainController.h"
#include "rope/Candy.h"
#include "rope/CandyTypes.h"
#include "rope/Rope2D.h"
#include "rope/RopeCutter.h"
#include "rope/RopeTypes.h"
#include "support/TestApp.h"

namespace snip::test {

class CandyScene : public ::testing::Test {
protected:
    static constexpr int kLinkLayer = 8;  // collides with nothing

    void SetUp() override {
        Physics2D::ResetDefaults();
        for (int l = 0; l < 32; ++l) Physics2D::IgnoreLayerCollision(kLinkLayer, l);
        PlayerPrefs::OpenInMemory();
        Audio::SetBackend(nullptr);
        HomeController::easySelect = HomeController::timeSelect = false;
        RegisterCandyTypes(Registry::Get());
        RegisterSharedObjectTypes(Registry::Get());
        RegisterRopeTypes(Registry::Get());
        Sprites::Define({"test_link", "", {0.2f, 0.2f}});
        Sprites::Define({"test_candy", "", {0.6f, 0.6f}});
        for (int i = 0; i < 5; ++i) Sprites::Define({"test_skin" + std::to_string(i), "", {0.6f, 0.6f}});

        GameObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vec3(0, 0, -10));
        cam->AddComponent<Camera>()->orthographicSize = 5;

        // The controller and dialog service wait on an inactive object: their fields and
        // operations are real, their scene-level start-up is not run.
        services = scene().CreateObject("Services");
        services->SetActive(false);
        controller = services->AddComponent<MainController>();
        MainController::instance = controller;
        DialogController::instance = services->AddComponent<DialogController>();

        GameObject* sound = scene().CreateObject("Sound");
        sound->AddComponent<AudioSource>();
        auto* player = sound->AddComponent<Sound>();
        for (int i = 0; i < 12; ++i) {
            std::string clip = std::string("test_") + EnumNames<Sound::Others>::names[i];
            AudioClips::Define({clip, clip + ".ogg", 0.5f});
            player->otherClips.push_back(AudioClips::Get(clip));
        }

        GameObject* holder = scene().CreateObject("MonoUtils");
        holder->AddComponent<MonoUtils>()->candyExplodeEffect = TemplateLibrary::FromJson(
            "TestBurst", Json::parse(R"({"name": "TestBurst", "components": [{"type": "SpriteRenderer"}]})"));

        // The cutter, waiting off to the side; the controller hears of its cuts as at its start step.
        GameObject* c = scene().CreateObject("Cutter");
        c->transform()->SetPosition(Vec3(6, 6, -1));
        c->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
        auto* blade = c->AddComponent<CircleCollider2D>();
        blade->isTrigger = true;
        blade->radius = 0.1f;
        c->AddComponent<TrailRenderer>();
        cutter = c->AddComponent<RopeCutter>();
        cutter->onCutRope.Add([this](Transform* rope) { controller->OnRopeCut(rope); }, controller);

        chain = TemplateLibrary::FromJson("TestChain", Json::parse(R"({
            "name": "TestChain", "tag": "Rope2D", "layer": 8,
            "components": [
              {"type": "Rigidbody2D"},
              {"type": "CircleCollider2D", "radius": 0.05},
              {"type": "SpriteRenderer", "sprite": "test_link"},
              {"type": "HingeJoint2D"}]})"));
        ropeMat = std::make_shared<Material>("test_rope");
        ropeMat->SetColor("_TintColor", Color{1, 1, 1, 1});
    }

    void TearDown() override {
        scene().Clear();
        MainController::instance.Reset();
        DialogController::instance.Reset();
        Physics2D::ResetDefaults();
        Audio::SetBackend(nullptr);
    }

    Scene& scene() { return t.scene(); }

    /// The candy as the level data gives it: tagged "Candy", a solid outer circle and
    /// a trigger core child tagged "Candy2".
    Candy* MakeCandy(Vec2 at) {
        GameObject* g = scene().CreateForBuild("Candy");
        g->SetTag("Candy");
        g->transform()->SetPosition(at);
        g->AddComponent<Rigidbody2D>();
        g->AddComponent<CircleCollider2D>()->radius = 0.3f;
        g->AddComponent<SpriteRenderer>()->sprite = Sprites::Get("test_candy");
        GameObject* core = scene().CreateForBuild("Core", g->transform());
        core->SetTag("Candy2");
        auto* coreCircle = core->AddComponent<CircleCollider2D>();
        coreCircle->radius = 0.12f;
        coreCircle->isTrigger = true;
        coreCircle->density = 0;
        Candy* candy = g->AddComponent<Candy>();
        for (int i = 0; i < 5; ++i) candy->objects.push_back(Sprites::Get("test_skin" + std::to_string(i)));
        scene().Activate(g);
        return candy;
    }

    GameObject* Anchor(Vec2 at) {
        GameObject* a = scene().CreateObject("Anchor");
        a->transform()->SetPosition(at);
        a->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
        return a;
    }

    /// A level rope from `anchor` to the candy, listed with the controller as at level start.
    Transform* HangRope(GameObject* anchor, Candy* candy) {
        GameObject* holder = scene().CreateObject("Rope");
        Rope2D builder;
        builder.CreateRope(holder, chain, anchor->transform(), candy->transform(), false, false, true, true, true, true,
                           ropeMat, 0.06f, 0);
        controller->chainHolders.emplace_back(holder->transform());
        controller->UpdateSuspension();
        return holder->transform();
    }

    /// Cuts the link `name` of `rope` as a swipe does.
    void Cut(Transform* rope, const std::string& name) {
        Transform* link = rope->Find(name);
        ASSERT_NE(link, nullptr) << name;
        cutter->cutting = true;
        cutter->OnTriggerEnter2D(*link->gameObject()->GetComponent<CircleCollider2D>());
        cutter->cutting = false;
    }

    static std::vector<DistanceJoint2D*> CandyJoints(Candy* candy) {
        return candy->gameObject()->GetComponents<DistanceJoint2D>();
    }

    const std::vector<PlayRecord>& sounds() { return static_cast<HeadlessAudioBackend&>(Audio::backend()).records(); }

    TestApp t;
    GameObject* services = nullptr;
    MainController* controller = nullptr;
    RopeCutter* cutter = nullptr;
    PrefabRef chain;
    MaterialRef ropeMat;
};

}  // namespace snip::test
