#include "framework/GotoScene.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "framework/CUtils.h"

namespace snip {

void GotoScene::LoadScene() { CUtils::LoadScene(sceneIndex, useScreenFader); }

void GotoScene::Update() {
    if (useKeyCode && Input::GetKeyDown(keyCode)) LoadScene();
}

void RegisterGotoSceneType(Registry& r) {
    r.Add<GotoScene>()
        .Field("sceneIndex", &GotoScene::sceneIndex)
        .Field("useScreenFader", &GotoScene::useScreenFader)
        .Field("useKeyCode", &GotoScene::useKeyCode)
        .Field("keyCode", &GotoScene::keyCode)
        .Method("LoadScene", &GotoScene::LoadScene);
}

}  // namespace snip
