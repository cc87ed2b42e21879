// `QuitGame`: opens the question whether to leave the game (the first scene's back
// key): the cross-promotion variant when a quit-time promotion exists, else the
// plain quit question, in place of any dialog on screen.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class QuitGame : public Behaviour {
    SNIP_COMPONENT(QuitGame)
public:
    /// Set when its object is created.
    static inline Ref<QuitGame> instance;

    void ShowConfirmDialog();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace snip
