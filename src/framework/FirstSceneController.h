// `FirstSceneController`: the controller of the game's first scene. When created it
// sets the frame rate, switches enciphering on and, on the very first start of the
// game, marks it initialised and stores the build's advertising identifiers; every
// frame the back key asks whether to quit.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class FirstSceneController : public Behaviour {
    SNIP_COMPONENT(FirstSceneController)
public:
    static inline Ref<FirstSceneController> instance;
    /// Frames per second the game aims for.
    static constexpr int kTargetFrameRate = 60;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

void RegisterFirstSceneControllerType(Registry& r);

}  // namespace snip
