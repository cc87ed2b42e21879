// `SelectLevelController`: the level selection screen of the selected mode. On
// its first frame it shows the page of the mode's newest level, the mode's total
// stars and the ruby balance. The level buttons do the rest.
#pragma once
#include "engine/ui/Text.h"
#include "framework/BaseController.h"
#include "play/SnapScrollRect.h"

namespace snip {

class Registry;

class SelectLevelController : public BaseController {
    SNIP_COMPONENT(SelectLevelController)
public:
    Ref<SnapScrollRect> scrollRect;
    /// Shows the mode's total stars.
    Ref<Text> numStarText;
    /// Shows the ruby balance.
    Ref<Text> numRubyText;
    /// The mode's own decoration (title banner, shading), shown for that mode and hidden
    /// for the other (may be absent). "Next" from a level always comes back to build
    /// index 1, so one selection scene may show either mode.
    Ref<GameObject> normalLook;
    Ref<GameObject> timeLook;

    /// The page (0-based) that holds the newest unlocked level (1-based).
    static int PageOf(int unlockedLevel) { return (unlockedLevel - 1) / 20; }

    /// For each selected mode: the base start step, the newest level's page, the
    /// total stars and the rubies, the mode's look; raises the run event "level_select". With no
    /// mode selected it does nothing.
    void Start() override;
};

void RegisterSelectLevelControllerType(Registry& r);

}  // namespace snip
