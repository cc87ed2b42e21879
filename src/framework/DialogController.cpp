/*
 * Creates dialogs from templates and tracks which are open: dialogs_ holds them bottom to top and
 * current_ points at the one in front. Every show request ends in ShowDialog(Dialog*, DialogShow),
 * which settles the fate of the current dialog, pushes the new one and subscribes to its events.
 * When a dialog closes, its onDialogClosed event leads back to OnOneDialogClosed, which pops it
 * and shows the one below through the same function. A dialog destroyed without closing reports
 * through OnDialogDestroyed instead.
 */
#include "framework/DialogController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/RunEvents.h"
#include "engine/core/Scene.h"
#include "framework/OkDialog.h"
#include "framework/YesNoDialog.h"

namespace snip {

void DialogController::Awake() {
    std::erase_if(living_, [](const Ref<DialogController>& c) { return !c; });
    living_.push_back(Ref<DialogController>(this));
    instance = this;
}

void DialogController::OnDestroy() {
    // Destroying a controller that is not in use leaves a live instance unchanged; only when this
    // one was in use, or the handle is already empty, does the newest survivor take over.
    std::erase_if(living_, [this](const Ref<DialogController>& c) { return !c || c == this; });
    if (instance == this || !instance) instance = living_.empty() ? Ref<DialogController>() : living_.back();
}

Dialog* DialogController::GetDialog(DialogType type) {
    int index = static_cast<int>(type);
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= baseDialogs.size())
        throw std::out_of_range("DialogController.GetDialog: dialog kind " + std::to_string(index) +
                                " is outside the template table (" + std::to_string(baseDialogs.size()) +
                                " templates)");
    const PrefabRef& prefab = baseDialogs[static_cast<size_t>(index)];
    if (!prefab)
        throw NullReferenceError("DialogController.GetDialog: no template for dialog kind " + DialogTypeName(type));
    Scene& scene = *gameObject()->scene();
    GameObject* copy = scene.Instantiate(*prefab, transform()->position(), transform()->rotation());
    Dialog* dialog = copy->GetComponent<Dialog>();
    if (!dialog) {
        // The copy already exists in the scene at this point, so it is removed before throwing.
        scene.DestroyImmediate(copy);
        throw NullReferenceError("DialogController.GetDialog: template '" + prefab->name() + "' has no Dialog");
    }
    // Overrides whatever kind the template carries, so CloseDialog and IsDialogShowing match the
    // kind that was requested.
    dialog->dialogType = type;
    return dialog;
}

void DialogController::ShowDialog(DialogType type, DialogShow option) { ShowDialog(GetDialog(type), option); }

void DialogController::ShowDialog(int type) {
    ShowDialog(GetDialog(static_cast<DialogType>(type)), DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

void DialogController::ShowDialog(Dialog* dialog, DialogShow option) {
    if (!dialog || !dialog->alive()) throw NullReferenceError("DialogController.ShowDialog: no dialog");
    // A closed dialog's object lives on until the end of the frame; without pruning it could still
    // count as the one on top.
    Prune();
    if (Dialog* top = current_.get(); top && top != dialog) {
        switch (option) {
            case DialogShow::DONT_SHOW_IF_OTHERS_SHOWING:
                if (Scene* s = dialog->gameObject()->scene()) s->Destroy(dialog->gameObject());
                return;
            case DialogShow::REPLACE_CURRENT:
                top->Close();
                // With a hiding clip, Close only starts the animation, so the dialog must leave
                // the stack here. When its DoClose runs later it is no longer current, and
                // OnOneDialogClosed ignores it.
                Remove(*top);
                break;
            case DialogShow::STACK:
                top->Hide();
                break;
            case DialogShow::SHOW_PREVIOUS:
            case DialogShow::OVER_CURRENT:
                break;
        }
    }
    current_ = dialog;
    // A dialog shown again is still on the stack with its handlers attached; adding it again would
    // duplicate both.
    if (option != DialogShow::SHOW_PREVIOUS) {
        // The handlers hold a weak handle, so a dialog that outlives this controller calls
        // nothing.
        Ref<DialogController> self(this);
        dialog->onDialogOpened.Add(
            [self](Dialog& d) {
                if (self) self->OnOneDialogOpened(d);
            },
            this);
        dialog->onDialogClosed.Add(
            [self](Dialog& d) {
                if (self) self->OnOneDialogClosed(d);
            },
            this);
        dialogs_.push_back(Ref<Dialog>(dialog));
    }
    // STACK deactivated the dialog through Hide, so it is switched on before Show; one left
    // visible by OVER_CURRENT is still active.
    if (option == DialogShow::SHOW_PREVIOUS && !dialog->gameObject()->activeSelf())
        dialog->gameObject()->SetActive(true);
    dialog->Show();
    // "showing" is read after Show and is false when the dialog had no idle animator; "stack"
    // counts the new dialog too.
    RunEvents::Emit("dialog_shown", {{"type", DialogTypeName(dialog->dialogType)},
                                     {"mode", EnumNames<DialogShow>::names[static_cast<int>(option)]},
                                     {"showing", dialog->IsShowing()},
                                     {"stack", dialogs_.size()}});
    onDialogsOpened.Raise();
}

void DialogController::ShowYesNoDialog(const std::string& title, const std::string& content,
                                       std::function<void()> onYesListener, std::function<void()> onNoListener,
                                       DialogShow option) {
    Dialog* d = GetDialog(DialogType::YesNo);
    auto* yesNo = dynamic_cast<YesNoDialog*>(d);
    if (!yesNo) {
        // GetDialog has already placed the copy in the scene, so a wrong type is destroyed rather
        // than left behind unshown.
        d->gameObject()->scene()->DestroyImmediate(d->gameObject());
        throw NullReferenceError("DialogController.ShowYesNoDialog: the YesNo template has no YesNoDialog");
    }
    Dialog::SetLabel(yesNo->title, title);
    Dialog::SetLabel(yesNo->message, content);
    yesNo->onYesClick = std::move(onYesListener);
    yesNo->onNoClick = std::move(onNoListener);
    ShowDialog(yesNo, option);
}

void DialogController::ShowOkDialog(const std::string& title, const std::string& content,
                                    std::function<void()> onOkListener, DialogShow option) {
    Dialog* d = GetDialog(DialogType::Ok);
    auto* ok = dynamic_cast<OkDialog*>(d);
    if (!ok) {
        d->gameObject()->scene()->DestroyImmediate(d->gameObject());
        throw NullReferenceError("DialogController.ShowOkDialog: the Ok template has no OkDialog");
    }
    Dialog::SetLabel(ok->title, title);
    Dialog::SetLabel(ok->message, content);
    ok->onOkClick = std::move(onOkListener);
    ShowDialog(ok, option);
}

void DialogController::CloseCurrentDialog() {
    if (Dialog* d = current_.get()) d->Close();
}

void DialogController::CloseDialog(DialogType type) {
    // Looks only at the dialog in front; one of this kind further down the stack stays open.
    if (Dialog* d = current_.get(); d && d->dialogType == type) d->Close();
}

void DialogController::OnOneDialogOpened(Dialog&) {}

// Runs inside Dialog::DoClose, before the object is destroyed. The closing dialog is removed
// before the stack is examined, otherwise it would be picked as the one to show next. With Pause
// below YesNo, closing YesNo leaves only Pause, which is shown again; closing Pause then empties
// the stack and raises onDialogsClosed.
void DialogController::OnOneDialogClosed(Dialog& dialog) {
    if (current_.get() != &dialog) return;
    current_.Reset();
    Remove(dialog);
    Prune();
    if (dialogs_.empty()) {
        onDialogsClosed.Raise();
        return;
    }
    ShowDialog(dialogs_.back().get(), DialogShow::SHOW_PREVIOUS);
}

void DialogController::OnDialogDestroyed(Dialog& dialog) {
    // Must be read before the removal below. A current dialog that closed itself has already left
    // the stack, so it gives false and onDialogsClosed is not raised a second time.
    bool wasOpen = std::any_of(dialogs_.begin(), dialogs_.end(), [&](const Ref<Dialog>& r) { return r == &dialog; });
    if (current_.get() == &dialog) current_.Reset();
    Remove(dialog);
    Prune();
    // The last open dialog went without closing (a scene change, a Destroy): the
    // listeners still hear that no dialog is open any more.
    if (wasOpen && dialogs_.empty()) onDialogsClosed.Raise();
}

void DialogController::Remove(const Dialog& dialog) {
    std::erase_if(dialogs_, [&](const Ref<Dialog>& r) { return r.get() == &dialog; });
}

void DialogController::Prune() {
    // Dialogs that no longer exist, or have finished closing, are not open any more.
    std::erase_if(dialogs_, [](const Ref<Dialog>& r) { return !r || r->closed(); });
    if (current_ && current_->closed()) current_.Reset();
}

}  // namespace snip
