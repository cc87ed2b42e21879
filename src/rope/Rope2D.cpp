#include "rope/Rope2D.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "rope/UseLineRenderer.h"

namespace snip {

namespace {

template <class T>
T* Need(GameObject* go, const char* what) {
    T* c = go->GetComponent<T>();
    if (!c) throw NullReferenceError("Rope2D: chain link '" + go->name() + "' has no " + what);
    return c;
}

// Turns the link about the view axis so that its x axis lies along the rope line,
// pointing towards whichever end lies further right (degrees).
float LinkAngle(Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    if (d.x < 0) d = -d;
    return std::atan2(d.y, d.x) * kRad2Deg;
}

}  // namespace

void Rope2D::Initialize(const PrefabRef& chainObject, int count) {
    if (!availableChainsHolder) {
        Scene* scene = Scene::Active();
        if (!scene) throw std::logic_error("Rope2D.Initialize: there is no active scene");
        GameObject* holder = scene->Find(kAvailableHolderName);
        if (!holder) holder = scene->CreateObject(kAvailableHolderName);
        availableChainsHolder = holder;
    }
    ropePool = std::make_unique<PoolingSystem>(chainObject, count, "availableChain",
                                               availableChainsHolder->transform());
}

float Rope2D::TemplateWidth(const PrefabRef& chainObject) {
    if (!chainObject) throw NullReferenceError("Rope2D: the chain template is not set");
    auto it = widths_.find(chainObject.get());
    if (it != widths_.end()) return it->second;
    Scene* scene = Scene::Active();
    if (!scene) throw std::logic_error("Rope2D: there is no active scene to measure the chain template in");
    // Templates are immutable, so one unactivated copy measures it for good.
    GameObject* probe = chainObject->Build(*scene, nullptr);
    if (!probe) throw NullReferenceError("Rope2D: the chain template '" + chainObject->name() + "' builds nothing");
    Renderer* r = probe->GetComponent<Renderer>();
    float w = r ? r->bounds().extents.x * 2.0f : 0.0f;
    scene->DestroyImmediate(probe);
    if (!r) throw NullReferenceError("Rope2D: the chain template '" + chainObject->name() + "' has no renderer");
    widths_[chainObject.get()] = w;
    return w;
}

float Rope2D::GetChainLength(const PrefabRef& chainObject) { return chainScale * TemplateWidth(chainObject); }

int Rope2D::GetRemainChainCount(const PrefabRef& chainObject, Vec2 start, Vec2 end) {
    float length = GetChainLength(chainObject);
    if (!(length > 0)) throw std::invalid_argument("Rope2D: the chain template '" + chainObject->name() + "' has no width");
    float count = Vec2::Distance(start, end) / length / 0.95f * scale;
    if (!(count > 0)) return 0;  // also a zero gap with slack (0 × infinity)
    return static_cast<int>(std::min(count, 1e6f));
}

GameObject* Rope2D::TakeLink(Scene& scene, const PrefabRef& chainObject) {
    if (ropePool) return ropePool->Create();
    if (!chainObject) throw NullReferenceError("Rope2D: the chain template is not set");
    return scene.Instantiate(*chainObject);
}

void Rope2D::CreateRope(GameObject* objectsHolder, const PrefabRef& chainObject, Transform* pointATr,
                        Transform* pointBTr, bool lockFirstChain, bool lockLastChain, bool connectToA, bool connectToB,
                        bool hideEndObjects, bool useLineRenderer, const MaterialRef& ropeMat, float ropeWidth,
                        float ropeLength) {
    if (!objectsHolder) throw NullReferenceError("Rope2D.CreateRope: no chain holder given");
    if (!pointATr || !pointBTr) throw NullReferenceError("Rope2D.CreateRope: point A or point B is not set");
    Scene& scene = *objectsHolder->scene();
    const Vec2 a = pointATr->position().xy();
    const Vec2 b = pointBTr->position().xy();
    const float gap = Vec2::Distance(a, b);
    Rigidbody2D* bodyA = pointATr->GetComponent<Rigidbody2D>();
    Rigidbody2D* bodyB = pointBTr->GetComponent<Rigidbody2D>();

    // 1-4: holder, slack, link count and size.
    Transform* holder = objectsHolder->transform();
    objHolder = holder;
    objectsHolder->SetTag("ChainHolder");
    scale = gap < ropeLength ? ropeLength / gap : 1.0f;
    int n = GetRemainChainCount(chainObject, a, b);
    if (n > kMaxLinks) {
        // Longer gaps get larger links rather than more of them. Scaling against the
        // current size keeps the bound when an earlier rope already enlarged the links.
        chainScale = chainScale * static_cast<float>(n) / static_cast<float>(kMaxLinks);
        n = GetRemainChainCount(chainObject, a, b);
    }
    const float linkLength = GetChainLength(chainObject);
    const Vec2 dir = (b - a).Normalized();
    const float angle = LinkAngle(a, b);

    // 5: the links, from A towards B.
    GameObject* prev = nullptr;
    GameObject* link = nullptr;
    int i = 1;
    for (int guard = 0;; ++guard) {
        if (guard > 100 * kMaxLinks) throw std::logic_error("Rope2D.CreateRope: the link count does not converge");
        link = TakeLink(scene, chainObject);
        Transform* lt = link->transform();
        if (chainScale != 1) {
            Vec3 s = lt->localScale();
            lt->SetLocalScale({s.x * chainScale, s.y * chainScale, s.z * chainScale});
        }
        Renderer* rend = Need<Renderer>(link, "renderer");
        rend->SetEnabled(!useLineRenderer);
        if (prev) {
            Vec2 p = prev->transform()->position().xy();
            lt->SetPosition(p + (b - p) / static_cast<float>(n));
        } else {
            lt->SetPosition(a);
            if (hideEndObjects) rend->SetEnabled(false);
            if (connectToA) {
                auto* h = link->AddComponent<HingeJoint2D>();
                h->connectedBody = bodyA;
            } else {
                Need<Rigidbody2D>(link, "rigid body")->SetIsKinematic(lockFirstChain);
            }
        }
        link->SetName("chain " + std::to_string(i));
        lt->SetRotation(angle);
        if (prev) {
            Transform* pt = prev->transform();
            auto* h = Need<HingeJoint2D>(prev, "hinge joint");
            h->autoConfigureConnectedAnchor = false;
            h->anchor = pt->InverseTransformPoint(pt->position().xy() + dir * (linkLength / 2));
            h->connectedAnchor = lt->InverseTransformPoint(lt->position().xy() - dir * (linkLength / 2));
            h->connectedBody = Need<Rigidbody2D>(link, "rigid body");
            h->SetEnabled(true);
        }
        n = GetRemainChainCount(chainObject, lt->position().xy(), b);
        if (n <= 0) break;
        lt->SetParent(holder, true);
        prev = link;
        ++i;
    }

    // 6: the last link, on B.
    int links = i;
    HingeJoint2D* prevHinge = prev ? prev->GetComponent<HingeJoint2D>() : nullptr;
    if (prevHinge) {
        Transform* lt = link->transform();
        HingeJoint2D* templateHinge = link->GetComponent<HingeJoint2D>();
        if (connectToB) {
            prevHinge->autoConfigureConnectedAnchor = false;
            prevHinge->connectedAnchor = Vec2{};
            prevHinge->anchor = prev->transform()->InverseTransformPoint(lt->position().xy());
        }
        if (hideEndObjects) Need<Renderer>(link, "renderer")->SetEnabled(false);
        if (connectToB) {
            auto* h = link->AddComponent<HingeJoint2D>();
            h->connectedBody = bodyB;
        } else if (lockLastChain) {
            Need<Rigidbody2D>(link, "rigid body")->SetIsKinematic(true);
        }
        // The template's own joint would lead nowhere from the last link. It goes at
        // once, so that the hinge to B is the link's first hinge joint from now on.
        if (templateHinge) scene.DestroyImmediate(templateHinge);
        if (useLineRenderer) {
            auto* line = objectsHolder->AddComponent<UseLineRenderer>();
            line->ropeMaterial = ropeMat;
            line->width = ropeWidth;
        }
        lt->SetParent(holder, true);
    } else {
        Log::Warning(kShortDistanceWarning);
        link->transform()->SetParent(holder, true);
        links = i - 1;
    }

    // 7: a tether. The last link may get no further from A than the chain is long: the
    // light physics step lets a long chain under the candy stretch by a few per cent
    // (the pull passes down the chain one hinge per iteration), and the tether holds
    // its end at once. The candy's own cap below is looser and stays as it is.
    // The chain's length: a link per hinge, but the last hinge holds the last link where
    // it was placed.
    const auto& chain = holder->children();
    if (connectToA && bodyA && chain.size() > 1) {
        const size_t n = chain.size();
        const float length = static_cast<float>(n - 2) * linkLength +
                             Vec2::Distance(chain[n - 1]->position().xy(), chain[n - 2]->position().xy());
        auto* tether = chain.back()->gameObject()->AddComponent<DistanceJoint2D>();
        tether->connectedBody = bodyA;
        tether->autoConfigureDistance = false;
        tether->maxDistanceOnly = true;
        tether->distance = length * (1 + kTetherSlack);
    }

    // 8: the candy joint caps how far B may move from A, with a little slack per link.
    auto* cap = pointBTr->gameObject()->AddComponent<DistanceJoint2D>();
    cap->connectedBody = bodyA;
    cap->autoConfigureDistance = false;
    cap->maxDistanceOnly = true;
    cap->distance = std::max(ropeLength, gap) + std::pow(chainScale * static_cast<float>(links), 1.3f) * 0.0065f;
}

void Rope2D::Remove() {
    Transform* holder = objHolder.get();
    if (!holder) return;
    if (!ropePool) throw NullReferenceError("Rope2D.Remove: the link pool was never made (call Initialize first)");
    auto joints = holder->gameObject()->GetComponentsInChildren<HingeJoint2D>(false);
    // The first two and the last two joints belong to the end links and stay with them.
    std::vector<Ref<HingeJoint2D>> middle;
    for (int k = 2; k <= static_cast<int>(joints.size()) - 3; ++k) middle.emplace_back(joints[static_cast<size_t>(k)]);
    for (auto& ref : middle) {
        HingeJoint2D* h = ref.get();
        if (!h) continue;
        h->SetEnabled(false);
        ropePool->Remove(h->gameObject());
    }
    auto rest = holder->gameObject()->GetComponentsInChildren<Transform>(true);
    for (Transform* t : rest) {
        ropePool->RemoveFromList(t->gameObject());
        holder->gameObject()->scene()->Destroy(t->gameObject());
    }
}

}  // namespace snip
