// `GotoScene`: a behaviour that loads the scene with a given build index, when its
// LoadScene is bound to a press in the scene data or when a chosen key goes down.
// ButtonGotoScene adds the button's click sound.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class GotoScene : public Behaviour {
    SNIP_COMPONENT(GotoScene)
public:
    /// Build index of the scene to load (see data/scenes/index.json).
    int sceneIndex = 0;
    bool useScreenFader = false;
    /// Also load when `keyCode` goes down.
    bool useKeyCode = false;
    /// A key name as in input scripts: "escape", "space", "return", a letter.
    std::string keyCode;

    /// CUtils::LoadScene(sceneIndex, useScreenFader).
    virtual void LoadScene();
    void Update() override;
};

void RegisterGotoSceneType(Registry& r);

}  // namespace snip
