/*
 * Both ways to restart end in CUtils::ReloadScene(false); Update returns after the first new
 * touch, so it requests one reload per frame.
 */
#include "framework/Restart.h"

#include "engine/input/Input.h"
#include "framework/CUtils.h"

namespace snip {

void Restart::OnMouseDown() { CUtils::ReloadScene(false); }

void Restart::Update() {
    if (Input::touchCount() <= 2) return;
    for (const Touch& t : Input::state().touches)
        if (t.phase == TouchPhase::Began) {
            CUtils::ReloadScene(false);
            return;
        }
}

}  // namespace snip
