// `YesNoDialog`: a question with a "yes" and a "no" button. Each answer runs its
// action (set by ShowYesNoDialog or by a subclass), clicks, and closes the dialog.
#pragma once
#include <functional>

#include "framework/Dialog.h"

namespace snip {

class YesNoDialog : public Dialog {
    SNIP_COMPONENT(YesNoDialog)
public:
    /// Run by the answers before the dialog starts closing (either may be empty).
    std::function<void()> onYesClick;
    std::function<void()> onNoClick;

    /// Bound to the buttons: the answer's action, the click sound, then Close.
    virtual void OnYesClick();
    virtual void OnNoClick();
};

}  // namespace snip
