// `ButtonRate`: opens the game's rating page (the "rateUrl" setting of
// data/settings.json) through Application::openUrl, then plays the button click.
#pragma once
#include <string>

#include "engine/app/UrlOpener.h"
#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class ButtonRate : public Behaviour {
    SNIP_COMPONENT(ButtonRate)
public:
    /// Bound to the button's press in the scene data.
    void OnClick();
};

void RegisterButtonRateType(Registry& r);

}  // namespace snip
