// `MonoUtils`: the level scene's holder of effect templates. Stars, rubies,
// portals, bubbles, blowers and the candy spawn their effects from the templates
// held here, reached through `MonoUtils::instance`.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"

namespace snip {

class MonoUtils : public Behaviour {
    SNIP_COMPONENT(MonoUtils)
public:
    /// The holder made last, i.e. the one of the current level scene.
    static inline Ref<MonoUtils> instance;

    /// A collected star or ruby.
    PrefabRef starEffect;
    /// A portal's in and out effects.
    PrefabRef portalEffect;
    /// A bursting bubble.
    PrefabRef bubbleEffect;
    /// A destroyed candy while the level is not complete.
    PrefabRef candyExplodeEffect;
    /// A blower's puff.
    PrefabRef blowerEffect;

    void Awake() override;
};

}  // namespace snip
