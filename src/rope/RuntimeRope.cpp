#include "rope/RuntimeRope.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Joint2D.h"

namespace snip {

void RuntimeRope::Start() {
    if (!chainObject) return;  // reported with a warning at the first build attempt
    // Templates are shared and read-only, so the check looks at a throwaway copy that
    // never runs a callback.
    Scene& scene = *gameObject()->scene();
    GameObject* probe = chainObject->Build(scene, nullptr);
    bool hasHinge = probe->GetComponent<HingeJoint2D>() != nullptr;
    scene.DestroyImmediate(probe);
    if (!hasHinge) Log::Error("RuntimeRope '" + name() + "': the chain object has no HingeJoint2D component");
    rope.Initialize(chainObject, kPoolSize);
}

bool RuntimeRope::ReadyToBuild() const {
    if (!pointA && !pointsHolder) {
        Log::Warning("PointA Isn't Assigned");
        return false;
    }
    if (!pointB && !pointsHolder) {
        Log::Warning("PointB Isn't Assigned");
        return false;
    }
    if (!chainObject) {
        Log::Warning("Chain Object Isn't Assigned");
        return false;
    }
    if (pointA && pointB && pointA == pointB) {
        Log::Warning("Same Object Is Assigned For Both PointA and PointB");
        return false;
    }
    return true;
}

void RuntimeRope::Update() {
    if (Input::GetKeyDown(kBuildKey)) {
        if (!ReadyToBuild()) return;  // a failed check also ends this frame's handling of R
        if (Transform* holder = pointsHolder.get()) {
            pointsHolderArray.assign(holder->children().begin(), holder->children().end());
            const size_t n = pointsHolderArray.size();
            for (size_t i = 0; i + 1 < n; ++i) {
                pointA = pointsHolderArray[i];
                pointB = pointsHolderArray[i + 1];
                Create();
            }
            if (connectEndPoints && n > 1) {
                pointA = pointsHolderArray[n - 1];
                pointB = pointsHolderArray[0];
                Create();
            }
        } else {
            Create();
        }
    }
    if (Input::GetKeyDown(kRemoveKey)) rope.Remove();
}

void RuntimeRope::Create() {
    // The template's drawn width along x: the link length at link size factor 1.
    if (ropeWidth <= 0) ropeWidth = rope.GetChainLength(chainObject) / rope.chainScale;
    GameObject* holder = gameObject()->scene()->CreateObject("CHolder");
    chainsHolder = holder->transform();
    rope.CreateRope(holder, chainObject, pointA.get(), pointB.get(), lockFirstChain, lockLastChain, connectToA,
                    connectToB, hideEndChains, useLineRenderer, ropeMat, ropeWidth, ropeLength);
}

}  // namespace snip
