// `PromoteQuitDialog`: the quit question with a promotion in it. It shows the cached
// picture and the message of the quit-time promotion; "open" opens the promoted
// app's store page (through the platform's address opener) and closes the dialog,
// "quit" ends the game as the plain quit question's "yes" does.
#pragma once
#include "framework/QuitGameDialog.h"

namespace snip {

class Image;

class PromoteQuitDialog : public QuitGameDialog {
    SNIP_COMPONENT(PromoteQuitDialog)
public:
    /// Where the promotion picture goes.
    Ref<Image> picture;

    /// The base step, then the picture and message of the quit-time promotion.
    void Start() override;
    /// Bound to "open": the store page, the click sound, then Close.
    void OnOpenClick();
};

}  // namespace snip
