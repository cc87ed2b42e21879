#include "ads/AdsNotifier.h"

namespace snip {

namespace {
// The advertising layer installed for the process (tests put a recorder here).
std::shared_ptr<AdsNotifier>& Slot() {
    static std::shared_ptr<AdsNotifier> notifier;
    return notifier;
}
}  // namespace

AdsNotifier* AdsNotifier::current() { return Slot().get(); }

std::shared_ptr<AdsNotifier> AdsNotifier::Install(std::shared_ptr<AdsNotifier> n) {
    auto old = std::move(Slot());
    Slot() = std::move(n);
    return old;
}

void AdsNotifier::NotifyDialogShown(int dialogType) {
    if (auto n = Slot()) n->OnDialogShown(dialogType);  // a copy: the notifier may replace itself
}

}  // namespace snip
