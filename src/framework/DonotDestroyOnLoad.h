// `DonotDestroyOnLoad`: the one object that survives scene changes (sound, music,
// dialogs, the screen fader; what it carries is set by its template). The first
// scene controller that is created makes it; a second copy destroys itself at once.
#pragma once
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class DonotDestroyOnLoad : public Behaviour {
    SNIP_COMPONENT(DonotDestroyOnLoad)
public:
    /// The persistent object in use.
    static inline Ref<DonotDestroyOnLoad> instance;

    void Awake() override;
    void OnDestroy() override;
};

void RegisterDonotDestroyOnLoadType(Registry& r);

}  // namespace snip
