// `ButtonGotoScene`: a scene button: loads its scene like GotoScene, then plays
// the default button click.
#pragma once
#include "framework/GotoScene.h"

namespace snip {

class ButtonGotoScene : public GotoScene {
    SNIP_COMPONENT(ButtonGotoScene)
public:
    void LoadScene() override;
};

void RegisterButtonGotoSceneType(Registry& r);

}  // namespace snip
