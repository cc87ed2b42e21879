/*
 * At start, finds five tagged objects and leaves only the one chosen in the preferences active.
 */
#include "play/LevelManagement.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/storage/PlayerPrefs.h"

namespace snip {

void LevelManagement::Start() {
    Scene& scene = *gameObject()->scene();
    Ref<GameObject>* skins[] = {&char01, &char02, &char03, &char04, &char05};
    // Looked up before any SetActive call, as the search is for active objects.
    for (int k = 0; k < 5; ++k) *skins[k] = scene.FindWithTag("Char0" + std::to_string(k + 1));

    for (int k = 0; k < 5; ++k) {
        // The lowest slot set to 1 wins; if none is, the scene stays unchanged.
        if (PlayerPrefs::GetInt("selectedChar" + std::to_string(k + 1), 0) != 1) continue;
        for (int j = 0; j < 5; ++j) {
            if (!*skins[j])
                throw NullReferenceError("LevelManagement: no active object is tagged Char0" + std::to_string(j + 1));
            (*skins[j])->SetActive(j == k);
        }
        return;
    }
}

}  // namespace snip
