#include "framework/DonotDestroyOnLoad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace snip {

void DonotDestroyOnLoad::Awake() {
    if (!instance) {
        instance = this;
    } else if (instance != this) {
        // The first one keeps running (music goes on across the change).
        gameObject()->scene()->DestroyImmediate(gameObject());
        return;
    }
    gameObject()->scene()->DontDestroyOnLoad(gameObject());
}

void DonotDestroyOnLoad::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace snip
