// `OkDialog`: a message with one button. ShowOkDialog fills its labels and the
// action of its button; the button closes the dialog.
#pragma once
#include <functional>

#include "framework/Dialog.h"

namespace snip {

class OkDialog : public Dialog {
    SNIP_COMPONENT(OkDialog)
public:
    /// Runs when the button is pressed (may be empty).
    std::function<void()> onOkClick;

    /// Bound to the button: click sound, the action, the click sound again, then Close.
    void OnOkClick();
};

}  // namespace snip
