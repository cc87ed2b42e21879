/*
 * Scrolls a list to one of its items by setting the anchored position of the content rectangle.
 */
#include "play/SnapScrollNew.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace snip {

void snapScrollNew::SnapScrollRect(const RectTransform& target) {
    // Rects are laid out on demand, so the positions read here are already current.
    const RectTransform* view = scrollRect->GetComponent<RectTransform>();
    if (!view) throw NullReferenceError("snapScrollNew: the scroll view has no RectTransform");
    // Both points are taken into the same frame, as only then is their difference a usable offset.
    // With the content at (0, 50) and the item at (0, -150), the content's anchored position
    // becomes (0, 200).
    Vec2 content = view->CanvasToLocal(contentPanel->canvasPosition());
    Vec2 item = view->CanvasToLocal(target.canvasPosition());
    contentPanel->anchoredPosition = content - item;
}

void snapScrollNew::SnapToItem(int childIndex) {
    Transform* t = contentPanel->transform();
    const auto& children = t->children();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= children.size())
        throw std::out_of_range("snapScrollNew: the content has no item " + std::to_string(childIndex));
    auto* item = children[static_cast<size_t>(childIndex)]->gameObject()->GetComponent<RectTransform>();
    if (!item) throw NullReferenceError("snapScrollNew: the item has no RectTransform");
    SnapScrollRect(*item);
}

}  // namespace snip
