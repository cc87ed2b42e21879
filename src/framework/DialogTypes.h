// Registration of the dialog manager, the stock dialogs, the overlay, the quit
// question's opener, the interface camera marker and the cross-promotion layer.
#pragma once

namespace snip {

class Registry;

/// Registers DialogController, Dialog, OkDialog, YesNoDialog, PauseDialog,
/// QuitGameDialog, DialogOverlay, QuitGame, UICamera and PromoteController.
void RegisterDialogTypes(Registry& r);

}  // namespace snip
