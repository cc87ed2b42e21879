/*
 * Tells the Registry which component types exist and which of their fields and methods can be
 * reached by name. RegisterDialogTypes is the entry that runs the smaller functions as well.
 * Dialog types first get the shared fields from AddDialogFields, then their own entries are
 * chained onto the same builder.
 */
#include "framework/DialogTypes.h"

#include "engine/data/Registry.h"
#include "framework/DialogController.h"
#include "framework/DialogFields.h"
#include "framework/DialogOverlay.h"
#include "framework/OkDialog.h"
#include "framework/PauseDialog.h"
#include "framework/QuitGame.h"
#include "framework/QuitGameDialog.h"
#include "framework/UICamera.h"
#include "framework/YesNoDialog.h"
#include "promo/PromoteController.h"
#include "promo/PromoteQuitDialog.h"

namespace snip {

void RegisterPromoteTypes(Registry& r) { r.Add<PromoteController>(); }

void RegisterDialogControllerType(Registry& r) {
    // ShowDialog is overloaded, so the cast picks the version taking an int; QuitGame calls the
    // one taking a DialogType.
    r.Add<DialogController>()
        .Field("baseDialogs", &DialogController::baseDialogs)
        .Method("ShowDialog", static_cast<void (DialogController::*)(int)>(&DialogController::ShowDialog))
        .Method("CloseCurrentDialog", &DialogController::CloseCurrentDialog);
}

void RegisterUICameraType(Registry& r) { r.Add<UICamera>(); }

namespace {
// Registers T with the shared dialog fields and the two answer handlers, then returns the builder
// so that the caller can chain what only T has. T must derive from YesNoDialog, whose member
// pointers are used here.
template <class T>
TypeBuilder<T> AddYesNoDialog(Registry& r) {
    auto b = r.Add<T>();
    AddDialogFields(b);
    b.Method("OnYesClick", &YesNoDialog::OnYesClick).Method("OnNoClick", &YesNoDialog::OnNoClick);
    return b;
}
}  // namespace

void RegisterDialogTypes(Registry& r) {
    RegisterDialogControllerType(r);
    {
        // The builder is a named variable because AddDialogFields adds to it in place; the braces
        // let the next type reuse the name.
        auto b = r.Add<Dialog>();
        AddDialogFields(b);
    }
    {
        auto b = r.Add<OkDialog>();
        AddDialogFields(b).Method("OnOkClick", &OkDialog::OnOkClick);
    }
    AddYesNoDialog<YesNoDialog>(r);
    AddYesNoDialog<PauseDialog>(r)
        .Field("music", &PauseDialog::music)
        .Field("sound", &PauseDialog::sound)
        .Method("OnToggleChanged", &PauseDialog::OnToggleChanged)
        .Method("SaveSetting", &PauseDialog::SaveSetting)
        .Method("ContinueClick", &PauseDialog::ContinueClick)
        .Method("MenuClick", &PauseDialog::MenuClick)
        .Method("GotoMenu", &PauseDialog::GotoMenu);
    AddYesNoDialog<QuitGameDialog>(r).Method("Quit", &QuitGameDialog::Quit);
    AddYesNoDialog<PromoteQuitDialog>(r)
        .Field("picture", &PromoteQuitDialog::picture)
        .Method("Quit", &PromoteQuitDialog::Quit)
        .Method("OnOpenClick", &PromoteQuitDialog::OnOpenClick);
    r.Add<DialogOverlay>();
    r.Add<QuitGame>().Method("ShowConfirmDialog", &QuitGame::ShowConfirmDialog);
    RegisterUICameraType(r);
    RegisterPromoteTypes(r);
}

}  // namespace snip
