/*
 * Moves a scroll view page by page, with page positions held in `points` as fractions from 0 to 1,
 * which Awake has to build first. The end of a drag and the arrow buttons store an index and a
 * target and raise a glide flag; Update then moves the view until it arrives, and a new drag
 * clears the flags. SetPage writes the position directly instead. The two directions have their
 * own index, target and flag, but share the points, the indicators and the caption.
 */
#include "play/SnapScrollRect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "engine/core/Time.h"
#include "framework/Sound.h"

namespace snip {
namespace {

// Equal up to float rounding, relative to the larger value.
bool Approximately(float a, float b) {
    // The FLT_MIN term keeps the bound above zero, so two values of 0 still pass the strict
    // comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8);
}

}  // namespace

void SnapScrollRect::Awake() {
    scroll = Ref<ScrollRect>(GetComponent<ScrollRect>());
    if (screens < 1) throw std::out_of_range("SnapScrollRect: the scroll view has no pages (screens " +
                                             std::to_string(screens) + ")");
    points.assign(static_cast<size_t>(screens), 0.0f);
    // A single page stays at position 0, since the step would divide by zero. Five pages give a
    // step of 0.25 and the points 0, 0.25, 0.5, 0.75 and 1.
    if (screens >= 2) {
        stepSize = 1.0f / static_cast<float>(screens - 1);
        for (int i = 0; i < screens; ++i) points[static_cast<size_t>(i)] = stepSize * static_cast<float>(i);
    }
}

void SnapScrollRect::Update() {
    if (!LerpH && !LerpV) return;
    // The share of the remaining distance covered in this frame, so the glide slows down as it
    // nears its target. An elasticity of 0.1, a speed of 10 and a frame of 0.02 s give 0.02.
    float t = scroll->elasticity * static_cast<float>(speed) * Time::deltaTime;
    if (LerpH) {
        float pos = math::Lerp(scroll->horizontalNormalizedPosition(), targetH, t);
        scroll->SetHorizontalNormalizedPosition(pos);
        if (Approximately(scroll->horizontalNormalizedPosition(), targetH)) LerpH = false;
    }
    if (LerpV) {
        float pos = math::Lerp(scroll->verticalNormalizedPosition(), targetV, t);
        scroll->SetVerticalNormalizedPosition(pos);
        if (Approximately(scroll->verticalNormalizedPosition(), targetV)) LerpV = false;
    }
}

void SnapScrollRect::OnDrag(const PointerEventData&) { LerpH = LerpV = false; }

int SnapScrollRect::FlingPages(float v) {
    // A release at 900 gives sqrt 30 and so 3 pages; anything below 100 gives none. A positive
    // velocity leads to lower page numbers, hence the minus sign.
    int k = static_cast<int>(std::sqrt(std::fabs(v))) / 10;
    return v > 0 ? -k : k;
}

void SnapScrollRect::OnEndDrag(const PointerEventData&) {
    // Read before StopMovement below ends the motion that the fling is measured from.
    Vec2 v = scroll->velocity();
    int last = static_cast<int>(points.size()) - 1;
    if (scroll->horizontal && snapInHorizontal) {
        // The clamp holds a strong fling within the pages: from page 3 of five, a velocity of
        // -2500 asks for page 3 + 5 = 8 and gets page 4.
        indexH = std::clamp(FindNearest(scroll->horizontalNormalizedPosition(), points) + FlingPages(v.x), 0, last);
        targetH = points[static_cast<size_t>(indexH)];
        UpdateIndicator(true);
        LerpH = true;
    }
    if (scroll->vertical && snapInVertical) {
        indexV = std::clamp(FindNearest(scroll->verticalNormalizedPosition(), points) + FlingPages(v.y), 0, last);
        targetV = points[static_cast<size_t>(indexV)];
        UpdateIndicator(false);
        LerpV = true;
    }
    // The glide moves the view from here on; the view's own inertia would pull against it.
    if (LerpH || LerpV) scroll->StopMovement();
}

void SnapScrollRect::Glide(bool isHorizontal, int index) {
    if (isHorizontal) {
        indexH = index;
        targetH = points.at(static_cast<size_t>(index));
        LerpH = true;
    } else {
        indexV = index;
        targetV = points.at(static_cast<size_t>(index));
        LerpV = true;
    }
    UpdateIndicator(isHorizontal);
}

void SnapScrollRect::NextPage(bool isHorizontal) {
    Sound::instance->PlayButton(Sound::Button::Default);
    // Counts from the stored index, not from where the view is, so a second press during a glide
    // goes one page further.
    Glide(isHorizontal, std::min(screens - 1, (isHorizontal ? indexH : indexV) + 1));
}

void SnapScrollRect::PreviousPage(bool isHorizontal) {
    Sound::instance->PlayButton(Sound::Button::Default);
    Glide(isHorizontal, std::max(0, (isHorizontal ? indexH : indexV) - 1));
}

void SnapScrollRect::SetPage(int pageIndex, bool isHorizontal) {
    int index = std::min(screens - 1, pageIndex);
    if (isHorizontal) {
        indexH = index;
        targetH = points.at(static_cast<size_t>(index));
        scroll->SetHorizontalNormalizedPosition(targetH);
    } else {
        indexV = index;
        targetV = points.at(static_cast<size_t>(index));
        scroll->SetVerticalNormalizedPosition(targetV);
    }
    UpdateIndicator(isHorizontal);
}

void SnapScrollRect::UpdateIndicator(bool isHorizontal) {
    int idx = isHorizontal ? indexH : indexV;
    for (size_t i = 0; i < indicators.size(); ++i) indicators[i]->SetActive(static_cast<int>(i) == idx);
    if (tabName) tabName->SetText(tabNamePrefix + std::to_string(idx + 1));
}

int SnapScrollRect::FindNearest(float f, std::span<const float> array) {
    int best = 0;
    // For the points 0, 0.5 and 1 and f = 0.7 the distances are 0.7, 0.2 and 0.3, which gives
    // index 1. The strict comparison keeps the earlier entry on a tie.
    for (size_t i = 1; i < array.size(); ++i)
        if (std::fabs(array[i] - f) < std::fabs(array[static_cast<size_t>(best)] - f)) best = static_cast<int>(i);
    return best;
}

}  // namespace snip
