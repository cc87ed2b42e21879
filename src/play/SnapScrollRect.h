// `SnapScrollRect`: the page scroller of the level selection screens. It sits on a
// scroll view's object; when a drag ends it glides the view to a page (a fling
// skips extra pages), arrow buttons step one page, and the page indicators and the
// caption follow the current page.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace snip {

class Registry;

class SnapScrollRect : public Behaviour, public DragHandler, public EndDragHandler {
    SNIP_COMPONENT(SnapScrollRect)
public:
    /// Normalised scroll position of each page (0 first, 1 last); built when created.
    std::vector<float> points;
    /// Number of pages.
    int screens = 1;
    /// Speed factor of the glide to a page.
    int speed = 10;
    /// 1 / (screens - 1).
    float stepSize = 0;
    /// The scroll view on the same object.
    Ref<ScrollRect> scroll;

    bool LerpH = false;
    float targetH = 0;
    int indexH = 0;
    bool snapInHorizontal = true;
    bool LerpV = false;
    float targetV = 0;
    int indexV = 0;
    bool snapInVertical = true;

    /// One indicator per page; only the current page's is active.
    std::vector<Ref<GameObject>> indicators;
    /// Page caption (may be absent): `tabNamePrefix` followed by the 1-based page.
    Ref<Text> tabName;
    std::string tabNamePrefix;

    /// Takes the scroll view and builds `points`. No pages (screens < 1) is bad scene
    /// data: std::out_of_range.
    void Awake() override;
    /// Glides towards the target page of each direction that is gliding.
    void Update() override;
    /// The finger takes over: both glides stop.
    void OnDrag(const PointerEventData& e) override;
    /// Snaps to the nearest page, plus one extra page per step of the fling speed.
    void OnEndDrag(const PointerEventData& e) override;

    /// Jumps to a page at once (clamped to the last page; no glide, no sound).
    void SetPage(int pageIndex, bool isHorizontal);
    /// Arrow buttons: button sound, then glide one page on (or back), within the pages.
    void NextPage(bool isHorizontal);
    void PreviousPage(bool isHorizontal);
    /// Activates the current page's indicator only and sets the caption.
    void UpdateIndicator(bool isHorizontal);
    /// Index of the entry nearest to f (the lower one on a tie); 0 for an empty list.
    static int FindNearest(float f, std::span<const float> array);
    /// Pages to skip beyond the nearest one for a release at velocity v (canvas units
    /// per second): the whole part of sqrt|v| over 10, towards the pages the fling shows.
    static int FlingPages(float v);

private:
    void Glide(bool isHorizontal, int index);
};

void RegisterSnapScrollRectType(Registry& r);

}  // namespace snip
