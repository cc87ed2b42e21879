// `Rope2D`: builds a rope of chain links between two anchors A and B: links hinged
// one to the next, link 1 on A, the last link on B, and a distance joint on B that
// caps how far B may move from A (the candy joint). Suspension circles and the
// runtime rope tool own one each; a level-editing tool may use it outside play.
#pragma once
#include <memory>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "rope/PoolingSystem.h"

namespace snip {

class Rope2D {
public:
    /// Warning logged when only one link fits between the anchors.
    static constexpr const char* kShortDistanceWarning = "Distance from pointA to pointB is very small, increase distance";
    /// Name of the shared object under which pooled links wait.
    static constexpr const char* kAvailableHolderName = "Available CHolder";
    /// Links fit per gap before they are scaled up instead of added.
    static constexpr int kMaxLinks = 25;

    /// The chain holder of the last rope built; `Remove` works on it.
    Ref<Transform> objHolder;
    /// The object under which pooled links wait.
    Ref<GameObject> availableChainsHolder;
    /// The link pool; absent until `Initialize`.
    std::unique_ptr<PoolingSystem> ropePool;
    /// How much longer than the chain (a fraction) the last link's tether to A is.
    static constexpr float kTetherSlack = 0.002f;
    /// Slack factor of the rope being built (rope length / gap when the rope is longer).
    float scale = 1;
    /// Link size factor; 1 at first, raised by the 25-link rule and never reset.
    float chainScale = 1;

    /// Makes a pool of `count` links under "Available CHolder" (found, or made once).
    void Initialize(const PrefabRef& chainObject, int count);

    /// Builds one rope into `objectsHolder` (which becomes the chain holder, tagged
    /// "ChainHolder") from the chain template between `pointATr` and `pointBTr`.
    /// `ropeLength` (world units) longer than the gap adds links in proportion;
    /// `ropeWidth` (world units, <= 0: the link's width) and `ropeMat` go to the line.
    void CreateRope(GameObject* objectsHolder, const PrefabRef& chainObject, Transform* pointATr, Transform* pointBTr,
                    bool lockFirstChain, bool lockLastChain, bool connectToA, bool connectToB, bool hideEndObjects,
                    bool useLineRenderer, const MaterialRef& ropeMat, float ropeWidth, float ropeLength);

    /// How many more links fit from `start` to `end` (world points) at the current
    /// link size and slack: distance / link length / 0.95 × scale, truncated.
    int GetRemainChainCount(const PrefabRef& chainObject, Vec2 start, Vec2 end);
    /// Length of one link along the rope, world units: chainScale × the template's drawn width.
    float GetChainLength(const PrefabRef& chainObject);

    /// Takes apart the last rope built: its middle links go back to the pool, the
    /// rest and the holder are destroyed. Nothing when that holder is gone.
    /// Needs `Initialize`.
    void Remove();

private:
    GameObject* TakeLink(Scene& scene, const PrefabRef& chainObject);
    /// The template's drawn width at scale 1 (measured once per template).
    float TemplateWidth(const PrefabRef& chainObject);
    std::unordered_map<const Prefab*, float> widths_;
};

}  // namespace snip
