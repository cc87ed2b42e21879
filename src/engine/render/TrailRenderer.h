// `TrailRenderer`: a fading strip left behind a moving object. After each
// frame's LateUpdate it records the object's world position (when it has moved
// at least minVertexDistance) and drops points older than `time` seconds of
// scaled game time, so a trail stands still while the game is paused.
#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace snip {

class TrailRenderer : public Renderer {
    SNIP_COMPONENT(TrailRenderer)
public:
    struct Point {
        Vec3 position;  // world
        double birth;   // the trail's clock when recorded, seconds of scaled game time
    };

    /// Seconds of scaled game time a point lives.
    float time = 0.5f;
    /// Widths at the head (the object) and at the tail (the oldest point), world units.
    float startWidth = 0.1f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor = {1, 1, 1, 0};
    /// Records new points while true; old ones still expire.
    bool emitting = true;
    /// Distance the object must move before a new point is recorded, world units.
    float minVertexDistance = 0.1f;

    /// Recorded points, oldest first. The backend draws them and then the object's
    /// current position as the head while emitting.
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 GetPosition(int index) const;
    /// Seconds since the point was recorded.
    float AgeOf(int index) const { return static_cast<float>(clock_ - points_.at(static_cast<size_t>(index)).birth); }
    /// Forgets every point (e.g. after a teleport); the next frame records afresh.
    void Clear() {
        points_.clear();
        hasLast_ = false;
    }

    /// Width and colour at a fraction 0 (head) .. 1 (a point `time` seconds old).
    float WidthAt(float t) const { return math::Lerp(startWidth, endWidth, math::Clamp01(t)); }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, math::Clamp01(t)); }

    Bounds bounds() const override;

    /// Records and expires points by this frame's scaled time.
    void LateUpdate() override;
    /// Advances the trail's clock by `dt` seconds and records the current position.
    void Step(float dt);

private:
    std::vector<Point> points_;
    double clock_ = 0;
    Vec3 last_;  // where the newest point was recorded (it may have expired since)
    bool hasLast_ = false;
};

}  // namespace snip
