// Pointer callbacks for components on interface objects. A component takes part
// by deriving from the handler classes it needs; the UI router delivers each
// callback to the nearest object, from the one pressed up through its parents,
// that has an active component handling it. So a drag that starts on a button
// inside a scroll view scrolls the view, while the button still gets its click.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace snip {

struct PointerEventData {
    Vec2 position;       // screen pixels, y down
    Vec2 pressPosition;  // where the press began, screen pixels
    Vec2 delta;          // movement since the last callback, screen pixels
    bool dragging = false;
    Ref<GameObject> hit;      // the object whose graphic was pressed
    Ref<GameObject> pressed;  // the object receiving down / up / click (null once a drag took over)
    Ref<GameObject> dragged;  // the object receiving the drag callbacks
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    /// The press ended: released, cancelled, or taken over by a drag of a parent.
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    /// Pressed and released on the same element, without a drag in between.
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    /// A press began on (or under) the object that would receive a drag.
    virtual void OnInitializePotentialDrag(const PointerEventData& e) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace snip
