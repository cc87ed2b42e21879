// `DialogOverlay`: the screen-wide image behind open dialogs. It listens to the
// dialog controller: on while any dialog is open, off when the last one has
// closed, and off after every scene load.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"

namespace snip {

class DialogController;

class DialogOverlay : public Behaviour {
    SNIP_COMPONENT(DialogOverlay)
public:
    /// The Image on the overlay's own object, found at creation.
    Ref<Image> overlay;

    void OnDialogOpened();
    void OnDialogClosed();

    void Awake() override;
    /// Subscribes to DialogController::instance (which must exist by then).
    void Start() override;
    void OnDestroy() override;

private:
    Ref<DialogController> controller_;
    Event<const std::string&, int>::Id sceneLoaded_ = 0;
};

}  // namespace snip
