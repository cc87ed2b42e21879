/*
 * Polls the level files from an after-update hook and loads the open scene again when the file of
 * a tried slot no longer reads the same as the source that slot holds.
 */
#include "game/LevelWatch.h"

#include <memory>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "play/LevelSlot.h"

namespace snip {

bool LevelWatch::Check(Application& app) {
    Scene& scene = app.scene();
    for (GameObject* root : scene.roots()) {
        for (LevelSlot* slot : root->GetComponentsInChildren<LevelSlot>(true)) {
            if (!slot->tried() || ReadLevelSource(slot->file()) == slot->source()) continue;
            Log::Info("level file changed, starting the level again: " + slot->file());
            // One changed file is enough: the whole scene is loaded again, so the remaining slots
            // need no look.
            return app.LoadScene(scene.buildIndex());
        }
    }
    return false;
}

void LevelWatch::Install(Application& app) {
    // Wall time, so that a frozen game (time scale 0) still notices an edit.
    auto waited = std::make_shared<float>(0.0f);
    app.afterUpdateHooks.push_back([&app, waited](float) {
        *waited += Time::unscaledDeltaTime;
        // At 60 frames a second about every 15th frame gets past this (15 / 60 = 0.25).
        if (*waited < kInterval) return;
        *waited = 0;
        Check(app);
    });
}

}  // namespace snip
