// `UseLineRenderer`: draws one rope as a single smooth line through the centres
// of its links (whose own renderers stay off), and ends ropes: `Split` breaks the
// line where the swipe cutter cut a link, `Disappear` fades a piece out and
// removes it 2 seconds later. Sits on the rope's chain holder.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

namespace snip {

class Registry;

class UseLineRenderer : public Behaviour {
    SNIP_COMPONENT(UseLineRenderer)
public:
    static constexpr const char* kBrokenHolderName = "Broken CHolder";
    static constexpr const char* kNewPartName = "New Part";
    /// The colour property of the rope material whose alpha fades.
    static constexpr const char* kTintColor = "_TintColor";
    /// Seconds of game time from `Disappear` to the removal of the piece.
    static constexpr float kRemoveDelay = 2.0f;
    /// Line vertices per link.
    static constexpr int kSamplesPerPoint = 5;

    /// A line has made the scene object "Broken CHolder". Process-wide on purpose: it is
    /// set once and never set back to false, also when the scene with the holder goes.
    static inline bool brokenChainsHolderCreated = false;

    /// The line renderer on the holder (added at start when missing).
    Ref<LineRenderer> lineRend;
    /// The line's material; needs a "_TintColor" colour.
    MaterialRef ropeMaterial;
    /// Line width, world units; <= 0 takes the width of the first link.
    float width = 0;
    /// The links in rope order (anchor first); the holder's children at start.
    std::vector<Ref<Transform>> chains;
    /// Where cut links go ("Broken CHolder"), or none: the top level of the scene.
    Ref<GameObject> brokenChainsHolder;
    Ref<Transform> tr;
    bool started = false;
    /// Links at start or at the last split; texture tiling is scaled against it.
    float startChainCount = 0;
    /// The line is fading.
    bool disappearing = false;

    void Start() override;
    void Update() override;

    /// Breaks the line at the link named `name`: the links before it stay, the
    /// intact links after it move to a new "New Part" object with a line of its own,
    /// the cut link becomes a loose trigger. Both pieces then fade. With
    /// `newMatPerChunk` each piece gets a material copy that keeps the texture density.
    void Split(const std::string& name, bool newMatPerChunk);
    /// Fades the line out (alpha falls 1 per second), switches the links' colliders
    /// and distance joints off and destroys the holder 2 seconds of game time later.
    void Disappear();

    /// World positions of `chains`, in order (links already destroyed are skipped).
    static std::vector<Vec3> GetArrPoints(const std::vector<Ref<Transform>>& chains);
    /// The smoothed line through `points`: (n + 2) × 5 samples of a uniform
    /// Catmull-Rom spline, from t = 1/m to t = 1; a single point stays itself.
    static void SmoothPoints(const std::vector<Vec3>& points, std::vector<Vec3>& out);

private:
    void StartUp();
    std::vector<Vec3> points_, smoothed_;  // reused every frame
};

void RegisterUseLineRendererType(Registry& r);

}  // namespace snip
