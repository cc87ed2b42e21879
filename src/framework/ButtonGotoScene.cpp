#include "framework/ButtonGotoScene.h"

#include "engine/data/Registry.h"
#include "framework/Sound.h"

namespace snip {

void ButtonGotoScene::LoadScene() {
    GotoScene::LoadScene();
    Sound::instance->PlayButton(Sound::Button::Default);
}

void RegisterButtonGotoSceneType(Registry& r) {
    r.Add<ButtonGotoScene>()
        .Field("sceneIndex", &ButtonGotoScene::sceneIndex)
        .Field("useScreenFader", &ButtonGotoScene::useScreenFader)
        .Field("useKeyCode", &ButtonGotoScene::useKeyCode)
        .Field("keyCode", &ButtonGotoScene::keyCode)
        .Method("LoadScene", &ButtonGotoScene::LoadScene);
}

}  // namespace snip
