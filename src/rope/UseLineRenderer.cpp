/*
 * Keeps a rope's line on its links and takes the rope apart after a cut. StartUp gathers the
 * holder's children, line and width; Update then samples the links each frame, smooths their
 * positions and applies any running fade. Split shares the links out between this holder, a new
 * one and the loose-link holder, then starts the fade on both pieces, which ends in a delayed
 * destroy.
 */
#include "rope/UseLineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace snip {

namespace {

std::vector<Ref<Transform>> ChildrenOf(Transform* t) {
    std::vector<Ref<Transform>> out;
    out.reserve(t->children().size());
    for (Transform* c : t->children()) out.emplace_back(c);
    return out;
}

}  // namespace

void UseLineRenderer::Start() {
    if (!started) StartUp();
}

// Reached from Start or from an earlier Split, whichever comes first; `started` keeps Start from
// repeating it.
void UseLineRenderer::StartUp() {
    tr = transform();
    // Once a line has created the holder, later lines skip the search and keep brokenChainsHolder
    // as it is. Finding an existing one leaves the flag false, so the next line searches again.
    if (!brokenChainsHolderCreated) {
        GameObject* broken = gameObject()->scene()->Find(kBrokenHolderName);
        if (!broken) {
            broken = gameObject()->scene()->CreateObject(kBrokenHolderName);
            brokenChainsHolderCreated = true;
        }
        brokenChainsHolder = broken;
    }
    if (chains.empty()) chains = ChildrenOf(transform());

    LineRenderer* line = GetComponent<LineRenderer>();
    if (!chains.empty() && !line) {
        line = gameObject()->AddComponent<LineRenderer>();
        line->SetPositionCount(static_cast<int>(chains.size()));
        line->SetSharedMaterial(ropeMaterial);
    }
    lineRend = line;
    if (line) {
        // The measured width is stored in the field, so Split can hand it to the new piece without
        // measuring again.
        if (width <= 0) {
            Transform* first = chains.empty() ? nullptr : chains.front().get();
            Renderer* r = first ? first->GetComponent<Renderer>() : nullptr;
            if (!r) throw NullReferenceError("UseLineRenderer: the first link has no renderer to take the width from");
            width = r->bounds().size().x;
        }
        line->startWidth = width;
        line->endWidth = width;
    }
    startChainCount = static_cast<float>(chains.size());
    started = true;
}

std::vector<Vec3> UseLineRenderer::GetArrPoints(const std::vector<Ref<Transform>>& chains) {
    std::vector<Vec3> out;
    out.reserve(chains.size());
    for (auto& c : chains)
        if (Transform* t = c.get()) out.push_back(t->position());
    return out;
}

void UseLineRenderer::SmoothPoints(const std::vector<Vec3>& p, std::vector<Vec3>& out) {
    out.clear();
    const int n = static_cast<int>(p.size());
    if (n == 0) return;
    if (n == 1) {
        out.push_back(p[0]);
        return;
    }
    // Control points: the links with one mirrored point before the first and after the last.
    static thread_local std::vector<Vec3> c;  // reused: the line is smoothed every frame
    c.resize(static_cast<size_t>(n) + 2);
    // Mirroring gives the end sections the outer neighbour the spline needs: with p[0] at x = 2
    // and p[1] at x = 3, c[0] lies at x = 1. It reads p[1], hence the early return for a single
    // point.
    c[0] = p[0] + (p[0] - p[1]);
    std::copy(p.begin(), p.end(), c.begin() + 1);
    c[n + 1] = p[n - 1] + (p[n - 1] - p[n - 2]);
    if (c[1] == c[n]) {  // a closed path runs on round the loop
        c[0] = c[n - 1];
        c[n + 1] = c[2];
    }
    const int m = (n + 2) * kSamplesPerPoint;
    const int sections = n - 1;
    out.reserve(static_cast<size_t>(m));
    for (int i = 1; i <= m; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(m);
        // At t = 1 the floor gives `sections`, one past the last section, so it is capped. With n
        // = 3, m is 25 and there are 2 sections: i = 13 gives k = 1, u = 0.04, and i = 25 gives k
        // = 1, u = 1, exactly the last link.
        int k = std::min(static_cast<int>(std::floor(t * sections)), sections - 1);
        float u = t * sections - static_cast<float>(k);
        const Vec3 &a = c[k], &b = c[k + 1], &cc = c[k + 2], &d = c[k + 3];
        float u2 = u * u, u3 = u2 * u;
        out.push_back(((a * -1 + b * 3 - cc * 3 + d) * u3 + (a * 2 - b * 5 + cc * 4 - d) * u2 + (cc - a) * u + b * 2) *
                      0.5f);
    }
}

void UseLineRenderer::Update() {
    // A holder that has lost all its links goes at once, without waiting for a fade.
    if (transform()->childCount() == 0) {
        gameObject()->scene()->Destroy(gameObject());
        return;
    }
    if (chains.empty()) return;
    points_ = GetArrPoints(chains);
    SmoothPoints(points_, smoothed_);
    LineRenderer* line = lineRend.get();
    if (!line) return;
    line->SetPositions(smoothed_);
    if (disappearing) {
        const MaterialRef& own = line->material();
        if (!own) return;
        Color tint = own->GetColor(kTintColor);
        tint.a = std::max(0.0f, tint.a - Time::deltaTime);
        own->SetColor(kTintColor, tint);
        if (tint.a <= 0) disappearing = false;
    }
}

void UseLineRenderer::Split(const std::string& name, bool newMatPerChunk) {
    if (!started) StartUp();
    if (chains.empty()) return;

    Scene& scene = *gameObject()->scene();
    GameObject* newPart = scene.CreateObject(kNewPartName);
    Transform* broken = brokenChainsHolder ? brokenChainsHolder->transform() : nullptr;
    bool reached = false;
    // Walks the stored list, not children(), because SetParent changes the child list during the
    // loop.
    for (size_t i = 0; i < chains.size(); ++i) {
        Transform* link = chains[i].get();
        if (!link) continue;
        if (!reached) {
            if (link->name() != name) continue;
            reached = true;
        }
        auto* hinge = link->GetComponent<HingeJoint2D>();
        bool end = i == 0 || i + 1 == chains.size();
        // A link with a hinge counts as intact while the hinge is enabled and connected. One
        // without a hinge is accepted only as the first or last of the rope.
        if (hinge ? (hinge->enabled() && hinge->connectedBody) : end) {
            link->SetParent(newPart->transform(), true);
        } else {
            // The cut link (its joint was just switched off) stays as a loose body.
            link->SetParent(broken, true);
            if (auto* col = link->GetComponent<Collider2D>()) col->isTrigger = true;
        }
    }

    LineRenderer* line = lineRend.get();
    if (line) line->SetPositionCount(0);
    // Must follow the reparenting: only the links before the cut are still children here.
    chains = ChildrenOf(transform());
    if (line) line->SetPositionCount(static_cast<int>(chains.size()));
    Disappear();

    auto* part = newPart->AddComponent<UseLineRenderer>();
    part->width = width;
    part->ropeMaterial = ropeMaterial;
    if (newMatPerChunk) {
        // Each piece keeps the texture density of the whole rope.
        const float r = static_cast<float>(chains.size());
        if (ropeMaterial && startChainCount > 0) {
            const Vec2 tiling = ropeMaterial->mainTextureScale;
            part->ropeMaterial = ropeMaterial->Clone();
            // The 1 is the cut link, which belongs to neither piece. Cutting the fifth of 10 links
            // leaves r = 4, so the new piece gets 5/10 of the tiling and this one 4/10.
            part->ropeMaterial->mainTextureScale = {tiling.x * (startChainCount - r - 1) / startChainCount, tiling.y};
            if (r >= 1) {
                MaterialRef rest = ropeMaterial->Clone();
                rest->mainTextureScale = {tiling.x * r / startChainCount, tiling.y};
                if (line) line->SetSharedMaterial(rest);
                ropeMaterial = rest;
            }
        }
        // Count and material move on together, so a second cut scales from the current piece:
        // going from 4 links to 1 turns 4/10 into 1/10 of the first tiling.
        startChainCount = r;
    }
    part->Disappear();
}

void UseLineRenderer::Disappear() {
    disappearing = true;
    for (Transform* child : transform()->children()) {
        if (auto* col = child->GetComponent<CircleCollider2D>()) col->SetEnabled(false);
        if (auto* dj = child->GetComponent<DistanceJoint2D>()) dj->SetEnabled(false);
    }
    // The delay leaves Update running meanwhile; a fade from alpha 1 takes one second, within the
    // two.
    gameObject()->scene()->Destroy(gameObject(), kRemoveDelay);
}

}  // namespace snip
