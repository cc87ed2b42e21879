// `DialogController`: makes dialogs from the templates of the scene data and keeps
// the stack of open ones. The show mode decides what happens to the dialog on top
// when another is requested; listeners hear when dialogs open and when the last
// one has closed (the overlay switches itself by that). Reached through `instance`.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "framework/Dialog.h"

namespace snip {

class Registry;

/// What happens to the current dialog when another one is shown.
enum class DialogShow {
    DONT_SHOW_IF_OTHERS_SHOWING = 0,  // the new dialog is discarded
    REPLACE_CURRENT = 1,              // the current one closes and leaves the stack
    STACK = 2,                        // the current one is hidden, kept below the new one
    SHOW_PREVIOUS = 3,                // the controller shows again the dialog below a closed one
    OVER_CURRENT = 4,                 // the current one stays visible under the new one
};
template <>
struct EnumNames<DialogShow> {
    static constexpr const char* names[] = {"DONT_SHOW_IF_OTHERS_SHOWING", "REPLACE_CURRENT", "STACK", "SHOW_PREVIOUS",
                                            "OVER_CURRENT"};
};

class DialogController : public Behaviour {
    SNIP_COMPONENT(DialogController)
public:
    /// The controller in use: the one created last. When it is destroyed (its scene
    /// unloads) the newest controller still alive takes over, e.g. a persistent one.
    static inline Ref<DialogController> instance;

    /// Dialog templates indexed by DialogType value (scene data); a slot may be empty.
    std::vector<PrefabRef> baseDialogs;

    /// Raised at the end of every show request that was not discarded.
    Event<> onDialogsOpened;
    /// Raised when a close leaves the stack empty.
    Event<> onDialogsClosed;

    /// A new dialog of `type`, a copy of its template placed at the controller's position
    /// and rotation as a root object of the scene, not yet shown. Throws std::out_of_range
    /// for a kind outside the template table (nothing is made) and NullReferenceError for
    /// an empty slot or a template without a Dialog.
    Dialog* GetDialog(DialogType type);
    Dialog* GetDialog(int type) { return GetDialog(static_cast<DialogType>(type)); }

    void ShowDialog(DialogType type, DialogShow option);
    /// For buttons of the scene data: shows `type` unless another dialog is current.
    void ShowDialog(int type);
    void ShowDialog(Dialog* dialog, DialogShow option);

    /// A YesNo dialog with its labels set (where the template has them) and its answers.
    void ShowYesNoDialog(const std::string& title, const std::string& content, std::function<void()> onYesListener,
                         std::function<void()> onNoListener, DialogShow option);
    /// An Ok dialog with its labels set and its answer.
    void ShowOkDialog(const std::string& title, const std::string& content, std::function<void()> onOkListener,
                      DialogShow option);

    /// Closes the current dialog, if any.
    void CloseCurrentDialog();
    /// Closes the current dialog if it is of `type`.
    void CloseDialog(DialogType type);

    /// True while a dialog is current: from its show until its destruction, hiding animation included.
    bool IsDialogShowing() const { return static_cast<bool>(current_); }
    bool IsDialogShowing(DialogType type) const { return current_ && current_->dialogType == type; }

    /// The dialog on top (null when none) and the open dialogs, bottom to top.
    Dialog* current() const { return current_.get(); }
    const std::vector<Ref<Dialog>>& dialogs() const { return dialogs_; }

    /// Handlers the controller adds to every dialog it pushes.
    void OnOneDialogOpened(Dialog& dialog);
    /// A pushed dialog finished closing: if it is current, pops it and shows the one below.
    void OnOneDialogClosed(Dialog& dialog);
    /// A dialog is being destroyed: drops it from the stack (and from `current`).
    void OnDialogDestroyed(Dialog& dialog);

    void Awake() override;
    void OnDestroy() override;

private:
    void Remove(const Dialog& dialog);
    void Prune();

    Ref<Dialog> current_;
    std::vector<Ref<Dialog>> dialogs_;
    // Controllers alive in the process, in creation order (weak handles: one that goes
    // with its scene drops out), so `instance` falls back on the one still in use.
    static inline std::vector<Ref<DialogController>> living_;
};

void RegisterDialogControllerType(Registry& r);

}  // namespace snip
