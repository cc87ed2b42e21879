#include "framework/ButtonReplay.h"

#include "engine/data/Registry.h"
#include "framework/CUtils.h"
#include "framework/DialogController.h"
#include "framework/Sound.h"

namespace snip {

void ButtonReplay::OnClick() {
    if (showConfirmDialog) {
        // The answer may come after this button is gone (a scene change): the Ref reads null then.
        Ref<ButtonReplay> self(this);
        DialogController::instance->ShowYesNoDialog("", kQuestion, [self] { self->Replay(); }, {}, DialogShow::STACK);
    } else {
        Replay();
    }
    Sound::instance->PlayButton(Sound::Button::Default);
}

void ButtonReplay::Replay() { CUtils::ReloadScene(useScreenFader); }

void RegisterButtonReplayType(Registry& r) {
    r.Add<ButtonReplay>()
        .Field("showConfirmDialog", &ButtonReplay::showConfirmDialog)
        .Field("useScreenFader", &ButtonReplay::useScreenFader)
        .Method("OnClick", &ButtonReplay::OnClick)
        .Method("Replay", &ButtonReplay::Replay);
}

}  // namespace snip
