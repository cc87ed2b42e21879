#include "framework/ButtonReplay.h"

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

}  // namespace snip
