// `QuitGameDialog`: the question whether to leave the game; "yes" ends the
// application, "no" only closes the question.
#pragma once
#include "framework/YesNoDialog.h"

namespace snip {

class QuitGameDialog : public YesNoDialog {
    SNIP_COMPONENT(QuitGameDialog)
public:
    /// The base step, then yes = Quit.
    void Start() override;
    /// Ends the application.
    void Quit();
};

}  // namespace snip
