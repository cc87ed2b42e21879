#include "engine/app/EngineSetup.h"

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/SceneList.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"

namespace snip {

void RegisterEngineTypes() {
    Registry& r = Registry::Get();
    RegisterCameraType(r);
    SceneLoader::InstallCloner();
}

void InstallEngineSystems(Application& app) { (void)app; }

bool LoadContent(Application& app, const std::string& folder) {
    TemplateLibrary::SetFolder(folder + "/templates");
    try {
        app.SetSceneList(std::make_shared<SceneList>(SceneList::Load(folder + "/scenes/index.json")));
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return false;
    }
    return true;
}

}  // namespace snip
