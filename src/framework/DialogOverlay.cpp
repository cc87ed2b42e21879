/*
 * Drives one Image from three events. Awake finds the Image and hooks scene loads, Start hooks the
 * controller's opened and closed events, and OnDestroy undoes these subscriptions.
 */
#include "framework/DialogOverlay.h"

#include "engine/app/Application.h"
#include "framework/DialogController.h"

namespace snip {

void DialogOverlay::Awake() {
    overlay = GetComponent<Image>();
    if (Application* app = Application::instance()) {
        Ref<DialogOverlay> self(this);
        // Added without a key, so the returned Id is kept: OnDestroy needs it to remove this
        // handler.
        sceneLoaded_ = app->sceneLoaded.Add([self](const std::string&, int) {
            if (self && self->overlay) self->overlay->SetEnabled(false);
        });
    }
}

void DialogOverlay::Start() {
    controller_ = DialogController::instance;
    DialogController& c = *controller_;  // raises when the scene has no dialog controller
    Ref<DialogOverlay> self(this);
    c.onDialogsOpened.Add(
        [self] {
            if (self) self->OnDialogOpened();
        },
        this);
    c.onDialogsClosed.Add(
        [self] {
            if (self) self->OnDialogClosed();
        },
        this);
}

void DialogOverlay::OnDialogOpened() { overlay->SetEnabled(true); }

void DialogOverlay::OnDialogClosed() { overlay->SetEnabled(false); }

void DialogOverlay::OnDestroy() {
    if (DialogController* c = controller_.get()) {
        // The key is the `this` passed to Add in Start, so other listeners stay subscribed.
        c->onDialogsOpened.RemoveKey(this);
        c->onDialogsClosed.RemoveKey(this);
    }
    // An Id of 0 means that Awake found no Application and subscribed nothing.
    if (Application* app = Application::instance(); app && sceneLoaded_) app->sceneLoaded.Remove(sceneLoaded_);
}

}  // namespace snip
