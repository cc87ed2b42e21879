/*
 * Runs the inherited scene load first and requests the click sound afterwards.
 */
#include "framework/ButtonGotoScene.h"

#include "framework/Sound.h"

namespace snip {

void ButtonGotoScene::LoadScene() {
    GotoScene::LoadScene();
    Sound::instance->PlayButton(Sound::Button::Default);
}

}  // namespace snip
