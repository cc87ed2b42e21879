/*
 * Connects the engine's subsystems to the shared registries and to an Application.
 * RegisterEngineTypes fills the type registry and the animation targets, InstallEngineSystems adds
 * the per-frame hooks, and LoadContent sets the content folders and reads the tables. Only the
 * scene list decides LoadContent's result.
 */
#include "engine/app/EngineSetup.h"

#include <filesystem>

#include "engine/anim/AnimProperties.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Application.h"
#include "engine/app/SceneList.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/net/Http.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

namespace snip {

void RegisterEngineTypes() {
    Registry& r = Registry::Get();
    RegisterPhysicsTypes(r);
    RegisterRenderTypes(r);
    RegisterAnimTypes(r);
    RegisterUITypes(r);
    RegisterAudioTypes(r);
    SceneLoader::InstallCloner();
    // Guards the animation targets alone, so repeated calls add them once; the registrations above
    // run every time.
    static bool animTargets = false;
    if (!animTargets) {
        // Animations may colour and swap the pictures of interface images too.
        animTargets = true;
        AnimProperties::AddColorTarget<Graphic>([](const Graphic& g) { return g.color; },
                                                [](Graphic& g, Color c) { g.color = c; });
        AnimProperties::AddSpriteTarget<Image>([](Image& i, SpriteRef s) { i.sprite = std::move(s); });
    }
}

void InstallEngineSystems(Application& app) {
    InstallPhysics(app);
    // RunFrame stops at the first pointer hook that returns true, so the order of installation
    // decides who gets the pointer.
    InstallUI(app);  // the UI goes first among the pointer hooks
    InstallTweens(app);
    app.frameStartHooks.push_back(Http::Poll);
}

bool LoadContent(Application& app, const std::string& folder) {
    namespace fs = std::filesystem;
    TemplateLibrary::SetFolder(folder + "/templates");
    AnimatorControllers::SetDirectory(folder + "/anim");
    // With an error code exists() reports failure as false instead of throwing, so a path that
    // cannot be checked is treated as a missing table.
    std::error_code ec;
    // Tables that are optional: a missing one just means no entries.
    if (fs::exists(folder + "/art/sprites.json", ec)) Sprites::LoadSheet(folder + "/art/sprites.json");
    if (fs::exists(folder + "/art/materials.json", ec)) Materials::LoadTable(folder + "/art/materials.json");
    if (fs::exists(folder + "/sounds/sounds.json", ec)) AudioClips::LoadTable(folder + "/sounds/sounds.json");
    try {
        // Set only after a successful read; on a LoadError the application keeps the list it had.
        app.SetSceneList(std::make_shared<SceneList>(SceneList::Load(folder + "/scenes/index.json")));
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return false;
    }
    return true;
}

}  // namespace snip
