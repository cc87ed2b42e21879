// `RuntimeRope`: a tool for trying out ropes while a level runs. The key C builds
// a rope between `pointA` and `pointB`, or one rope per pair of consecutive
// children of `pointsHolder`; the key R takes the last rope built apart. Without
// a keyboard the tool is inert.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "rope/Rope2D.h"

namespace snip {

class RuntimeRope : public Behaviour {
    SNIP_COMPONENT(RuntimeRope)
public:
    /// The chain template.
    PrefabRef chainObject;
    /// Optional: its direct children, in order, are the points of a chain of ropes.
    Ref<Transform> pointsHolder;
    /// In the chain mode, also join the last point to the first.
    bool connectEndPoints = true;
    /// The two ends of a single rope (the chain mode overwrites them).
    Ref<Transform> pointA;
    Ref<Transform> pointB;
    bool lockFirstChain = false;
    bool lockLastChain = false;
    bool connectToA = true;
    bool connectToB = true;
    bool hideEndChains = true;
    bool useLineRenderer = false;
    MaterialRef ropeMat;
    /// Line width, world units; 0 or less takes the template's drawn width (and keeps it).
    float ropeWidth = 0;
    /// Desired rope length, world units (0: the gap).
    float ropeLength = 0;
    /// The holder of the last rope built.
    Ref<Transform> chainsHolder;
    /// The points of the chain mode, refilled at each build.
    std::vector<Ref<Transform>> pointsHolderArray;
    /// The tool's builder, with a pool of kPoolSize links.
    Rope2D rope;

    static constexpr int kPoolSize = 50;
    /// Keys (lower-case key names of the input snapshot).
    static constexpr const char* kBuildKey = "c";
    static constexpr const char* kRemoveKey = "r";

    /// Builds one rope between `pointA` and `pointB`.
    void Create();

    void Start() override;
    void Update() override;

private:
    /// The checks before a build; logs the first failure and returns false.
    bool ReadyToBuild() const;
};

}  // namespace snip
