// `AdsNotifier`: the point where the advertising layer hears about the game. Every
// dialog that is shown tells it (Dialog::Show), so the layer can decide to put an
// advert up; a recording notifier lets tests see those calls.
#pragma once
#include <memory>
#include <vector>

namespace snip {

class AdsNotifier {
public:
    virtual ~AdsNotifier() = default;
    /// A dialog of kind `dialogType` (a DialogType value) was asked to show.
    virtual void OnDialogShown(int dialogType) = 0;

    /// The notifier in use (none: notifications go nowhere).
    static AdsNotifier* current();
    /// Installs `n` (null removes it); returns the one it replaces.
    static std::shared_ptr<AdsNotifier> Install(std::shared_ptr<AdsNotifier> n);
    /// Tells the installed notifier, if any.
    static void NotifyDialogShown(int dialogType);
};

/// Keeps every notification in order (tests).
class RecordingAdsNotifier : public AdsNotifier {
public:
    void OnDialogShown(int dialogType) override { dialogsShown.push_back(dialogType); }
    std::vector<int> dialogsShown;
};

}  // namespace snip
