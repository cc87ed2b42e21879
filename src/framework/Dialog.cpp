#include "framework/Dialog.h"

#include "ads/AdsNotifier.h"
#include "engine/app/RunEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/DialogController.h"
#include "framework/UICamera.h"

namespace snip {

std::string DialogTypeName(DialogType type) {
    int i = static_cast<int>(type);
    int n = static_cast<int>(std::size(EnumNames<DialogType>::names));
    return i >= 0 && i < n ? EnumNames<DialogType>::names[i] : std::to_string(i);
}

void Dialog::Awake() {
    if (!anim) anim = GetComponent<Animator>();
}

void Dialog::Start() {
    Canvas* canvas = GetComponent<Canvas>();
    UICamera* ui = UICamera::instance.get();
    if (canvas && ui && ui->camera()) canvas->renderCamera = ui->camera();
}

void Dialog::Update() {
    if (Input::backKeyDown()) Close();
}

bool Dialog::IsIdle() {
    Animator* a = anim.get();
    info = a ? a->GetCurrentStateName() : std::string();
    return a && info == kIdleState;
}

void Dialog::Show() {
    if (anim && IsIdle()) {
        isShowing_ = true;
        anim->SetTrigger(kShowTrigger);
        onDialogOpened.Raise(*this);
    }
    AdsNotifier::NotifyDialogShown(static_cast<int>(dialogType));
}

namespace {
// The hiding clip plays in unscaled time (the dialog animators are set so), and the
// wait for its end does too: in scaled time a dialog closed at time scale 0 would
// never go, and the player would be left in front of a dead dialog.
Routine CloseAfter(Ref<Dialog> self, float seconds) {
    co_await WaitRealSeconds{seconds};
    if (self) self->DoClose();
}
}  // namespace

void Dialog::Close() {
    if (!isShowing_) return;
    isShowing_ = false;
    closing_ = true;
    if (anim && IsIdle() && !hidingAnimation.empty()) {
        anim->SetTrigger(kHideTrigger);
        StartRoutine(CloseAfter(Ref<Dialog>(this), anim->GetClipLength(hidingAnimation)));
    } else {
        DoClose();
    }
}

void Dialog::DoClose() {
    closing_ = closed_ = true;
    RunEvents::Emit("dialog_closed", {{"type", DialogTypeName(dialogType)}});
    onDialogClosed.Raise(*this);
    if (gameObject()->scene()) gameObject()->scene()->Destroy(gameObject());
    onDialogCompleteClosed.Raise();
}

void Dialog::Hide() {
    gameObject()->SetActive(false);
    isShowing_ = false;
}

void Dialog::OnDestroy() {
    // Keeps the controller's stack free of dialogs that no longer exist (a scene change,
    // a Destroy from elsewhere); a dialog that closed itself has left it already.
    if (DialogController* c = DialogController::instance.get()) c->OnDialogDestroyed(*this);
}

void Dialog::SetLabel(const Ref<GameObject>& label, const std::string& text) {
    if (GameObject* g = label.get())
        if (Text* t = g->GetComponent<Text>()) t->SetText(text);
}

}  // namespace snip
