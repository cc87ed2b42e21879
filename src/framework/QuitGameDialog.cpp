/*
 * Points the yes answer at Quit, which announces the event before asking the Application to end.
 */
#include "framework/QuitGameDialog.h"

#include "engine/app/Application.h"
#include "engine/app/RunEvents.h"

namespace snip {

void QuitGameDialog::Start() {
    YesNoDialog::Start();
    Ref<QuitGameDialog> self(this);
    onYesClick = [self] { self->Quit(); };
}

void QuitGameDialog::Quit() {
    // Emitted even when there is no Application.
    RunEvents::Emit("quit");
    if (Application* app = Application::instance()) app->Quit();
}

}  // namespace snip
