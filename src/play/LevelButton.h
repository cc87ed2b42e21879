// `LevelButton`: one level's button on a selection screen. The buttons are the
// children of page objects, twenty per page in level order, so a button knows its
// level from where it sits. It shows the level open with its best stars or locked,
// holds back the first level of pages 2 to 5 until the mode has enough stars, and
// starts the level.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "play/CButton.h"

namespace snip {

class Registry;

class LevelButton : public Behaviour {
    SNIP_COMPONENT(LevelButton)
public:
    /// The parent of the star icons.
    Ref<GameObject> starRoot;
    /// Icons for one, two and three stars.
    std::vector<Ref<GameObject>> stars;
    Ref<CButton> cButton;
    /// False for a level the game does not have yet: it keeps the locked look,
    /// shows `comingSoon` and never starts.
    bool available = true;
    /// Shown on a button whose level is not there yet (may be absent).
    Ref<GameObject> comingSoon;

    static constexpr int kLevelsPerPage = 20;

    /// The 0-based level index, set when the button starts.
    std::int32_t levelIndex() const { return levelIndex_; }

    /// Stars needed in the selected mode to start the level with this 0-based index;
    /// 0 for a level without a gate (levels 21, 41, 61 and 81 need 10, 20, 30, 40).
    static std::int32_t StarsNeeded(std::int32_t levelIndex);

    /// Computes the level index and shows the open or the locked look of each selected mode.
    void Start() override;
    /// Bound to the button: checks the star gate, stores the mode's current level and
    /// fades to the level scene.
    void OnClick();

private:
    void ShowOpen(std::int32_t starCount);
    void ShowLocked();

    std::int32_t levelIndex_ = 0;
};

void RegisterLevelButtonType(Registry& r);

}  // namespace snip
