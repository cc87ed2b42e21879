/*
 * Key presses go through the virtual LoadScene, so a subclass override covers them too.
 */
#include "framework/GotoScene.h"

#include "engine/input/Input.h"
#include "framework/CUtils.h"

namespace snip {

void GotoScene::LoadScene() { CUtils::LoadScene(sceneIndex, useScreenFader); }

void GotoScene::Update() {
    if (useKeyCode && Input::GetKeyDown(keyCode)) LoadScene();
}

}  // namespace snip
