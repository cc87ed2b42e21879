// `Dialog`: the base of every modal window (pause, quit question, yes/no, messages,
// level complete). A dialog is a copy of a template made by the DialogController;
// it plays its animator's "show" when shown and "hide" when closed, is destroyed
// once the hiding clip has played, and closes itself on the back key while it is
// active. Opening and closing run in unscaled time, so a dialog opens and closes
// at any time scale (the pause dialog lives at time scale 0).
#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/data/CodecFwd.h"

namespace snip {

/// Dialog kinds; the value is also the index into the controller's template table.
enum class DialogType {
    QuitGame = 0,
    Pause = 1,
    Settings = 2,
    YesNo = 3,
    Complete = 4,
    Ok = 5,
    Reserved = 6,  // no dialog of this kind is shown; its slot in the table stays
    InviteFriends = 7,
    PromoteQuit = 8,
};
template <>
struct EnumNames<DialogType> {
    static constexpr const char* names[] = {"QuitGame", "Pause",    "Settings",      "YesNo",      "Complete",
                                            "Ok",       "Reserved", "InviteFriends", "PromoteQuit"};
};

/// The kind's name ("Pause"), or its number for a value beyond the named kinds.
std::string DialogTypeName(DialogType type);

class Dialog : public Behaviour {
    SNIP_COMPONENT(Dialog)
public:
    /// Animator state names the dialog relies on.
    static constexpr const char* kIdleState = "Idle";
    static constexpr const char* kShowTrigger = "show";
    static constexpr const char* kHideTrigger = "hide";

    /// The dialog's animator; looked up on the dialog's own object at creation when left empty.
    Ref<Animator> anim;
    /// The animator state played when closing (e.g. "Hide"); its clip length in seconds is the
    /// wait between the "hide" trigger and the dialog's destruction. Empty: close at once.
    std::string hidingAnimation;
    /// Objects carrying the text labels that ShowOkDialog / ShowYesNoDialog fill (may be empty).
    Ref<GameObject> title;
    Ref<GameObject> message;
    /// The kind this dialog was made for (set by DialogController::GetDialog).
    DialogType dialogType = DialogType::QuitGame;

    /// Raised by Show with this dialog once it shows, and by DoClose just before it is destroyed.
    Event<Dialog&> onDialogOpened;
    Event<Dialog&> onDialogClosed;
    /// Raised after the dialog's object has been destroyed (the destruction takes effect at the end of the frame).
    Event<> onDialogCompleteClosed;
    /// For dialogs with a close button of their own; the base class never raises it.
    Event<Dialog&> onButtonCloseClicked;

    /// The state name read by the last IsIdle.
    std::string info;

    /// Shows the dialog when it has an animator that is idle: marks it showing, sets the
    /// "show" trigger and raises onDialogOpened. Otherwise nothing happens to it. In both
    /// cases the advertising layer hears of it.
    virtual void Show();
    /// Starts closing a showing dialog: the "hide" trigger and DoClose after the hiding
    /// clip's length in unscaled seconds when idle with a hiding clip, else DoClose at once.
    /// Does nothing when the dialog is not showing.
    virtual void Close();
    /// Raises onDialogClosed, destroys the dialog's object, raises onDialogCompleteClosed.
    void DoClose();
    /// Deactivates the dialog's object (kept on the controller's stack) and clears the showing flag.
    void Hide();
    /// Whether the animator's current state is "Idle" (false without an animator).
    bool IsIdle();
    bool IsShowing() const { return isShowing_; }
    /// True once DoClose has run (the object goes at the end of that frame).
    bool closed() const { return closed_; }
    /// True from the start of Close: the dialog's buttons no longer answer (a double tap
    /// on "yes" during the hiding animation would otherwise run the answer twice).
    bool closing() const { return closing_; }

    void Awake() override;
    /// Gives the dialog's canvas the interface camera. Subclasses call this first.
    void Start() override;
    /// The back key closes every active dialog.
    void Update() override;
    void OnDestroy() override;

    /// Sets the text of `label`'s Text component, if it has one.
    static void SetLabel(const Ref<GameObject>& label, const std::string& text);

protected:
    bool isShowing_ = false;
    bool closing_ = false;
    bool closed_ = false;
};

}  // namespace snip
