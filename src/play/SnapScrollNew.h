// `snapScrollNew`: scrolls a list so that one of its items sits at the scroll
// view's origin. A button of a scene calls it with an item of the list.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace snip {

class Registry;

class snapScrollNew : public Behaviour {
    SNIP_COMPONENT(snapScrollNew)
public:
    Ref<ScrollRect> scrollRect;
    /// The scrolled content's rectangle.
    Ref<RectTransform> contentPanel;

    /// Moves `contentPanel` by the offset between it and `target`, both seen in the
    /// scroll view's own frame, so that `target` lands at the view's origin.
    void SnapScrollRect(const RectTransform& target);
    /// For buttons: snaps to the content's child number `childIndex` (0-based);
    /// std::out_of_range when there is no such child.
    void SnapToItem(int childIndex);
};

void RegisterSnapScrollNewType(Registry& r);

}  // namespace snip
