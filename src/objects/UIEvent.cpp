/*
 * Passes click, press and drag callbacks straight on to the matching event's listeners.
 */
#include "objects/UIEvent.h"

namespace snip {

void UIEvent::OnPointerClick(const PointerEventData& e) { onPointerClick.Raise(e); }
void UIEvent::OnMouseDown() { onMouseDown.Raise(); }
void UIEvent::OnMouseDrag() { onMouseDrag.Raise(); }

}  // namespace snip
