/*
 * Keeps the candy's joints in step with its ropes, watches whether it leaves the screen band, and
 * handles its loss. A rope holds the candy in two ways: a hinge on the rope's last link, which
 * Holds looks for, and a distance joint on the candy itself, tied to the rope's anchor body. A cut
 * reported by the cutter removes the hinge at once and the distance joint after a short delay.
 * Eating and theft release everything through DisconnectFromChains. MainController's rope list is
 * the shared record that these steps consult.
 */
#include "rope/Candy.h"

#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Sound.h"
#include "framework/Timer.h"
#include "objects/Bubble.h"
#include "objects/Character.h"
#include "objects/MonoUtils.h"
#include "objects/Rb2DFollowTarget.h"
#include "play/MainController.h"
#include "rope/RopeCutter.h"
#include "rope/UseLineRenderer.h"

namespace snip {
namespace {

// The rope's last link: the one hinged to the candy.
Transform* LastLink(const Transform& chainHolder) {
    if (chainHolder.childCount() == 0)
        throw std::out_of_range("Candy: rope '" + chainHolder.gameObject()->name() + "' has no links");
    return chainHolder.GetChild(chainHolder.childCount() - 1);
}

// The rope's first link's hinge joints: its own link hinge, then the hinge to the rope's suspension.
std::vector<HingeJoint2D*> FirstLinkHinges(const Transform& chainHolder) {
    if (chainHolder.childCount() == 0)
        throw std::out_of_range("Candy: rope '" + chainHolder.gameObject()->name() + "' has no links");
    auto hinges = chainHolder.GetChild(0)->gameObject()->GetComponents<HingeJoint2D>();
    // Callers read hinges[0] and hinges[1] without checking, so a shorter list has to stop here.
    if (hinges.size() < 2)
        throw std::out_of_range("Candy: the first link of rope '" + chainHolder.gameObject()->name() + "' has " +
                                std::to_string(hinges.size()) +
                                " hinge joint(s); the second one must hold the rope's suspension");
    return hinges;
}

}  // namespace

// --- Start-up ---------------------------------------------------------------------

void Candy::Awake() {
    // Both references must be found before ObjectSelection, which writes the sprite through objS.
    rb = GetComponent<Rigidbody2D>();
    objS = GetComponent<SpriteRenderer>();
    ObjectSelection();
}

void Candy::Start() {
    // Listening starts on the first frame, when the level's cutter exists whatever the creation order.
    cutter_ = RopeCutter::instance;
    // The listener is registered under this candy as its key, which OnDestroy uses to remove it;
    // left in place, it would call into a destroyed candy.
    cutter_->onCutRope.Add([this](Transform* holder) { OnCutRope(holder); }, this);
    StartRoutine(ScreenCheck());
}

void Candy::OnEnable() {
    // Shown again after a portal: the screen check went with the deactivation.
    if (started()) StartRoutine(ScreenCheck());
}

void Candy::OnDestroy() {
    if (RopeCutter* cutter = cutter_.get()) cutter->onCutRope.RemoveKey(this);
}

// The first key set to 1 wins, and its position picks the skin: selectedObj3 gives objects.at(2).
// With no key set the renderer keeps its sprite; a skin list too short for the chosen key makes
// at() throw.
void Candy::ObjectSelection() {
    static const char* const keys[] = {"selectedObj1", "selectedObj2", "selectedObj3", "selectedObj4", "selectedObj5"};
    for (size_t k = 0; k < std::size(keys); ++k) {
        if (PlayerPrefs::GetInt(keys[k], 0) != 1) continue;
        objS->sprite = objects.at(k);
        return;
    }
}

// --- Screen band ------------------------------------------------------------------

Routine Candy::ScreenCheck() {
    for (;;) {
        IUpdate();
        co_await WaitSeconds{kScreenCheckInterval};
    }
}

void Candy::IUpdate() {
    Camera* cam = Camera::main();
    if (!cam) throw NullReferenceError("Candy: the scene has no main camera");
    // Only height counts, so drifting sideways is not a loss. With an orthographic size of 5 the
    // band ends 6.5 units above and below the camera, and exactly 6.5 is already outside.
    float dy = std::abs(transform()->position().y - cam->transform()->position().y);
    if (dy < cam->orthographicSize + kScreenBandMargin)
        seenCamera = true;
    else if (seenCamera)
        MainController::instance->CheckGameOver();
}

// --- Ropes ------------------------------------------------------------------------

bool Candy::Holds(const Transform* chainHolder) const {
    if (!chainHolder || chainHolder->childCount() == 0) return false;
    auto* hinge = LastLink(*chainHolder)->gameObject()->GetComponent<HingeJoint2D>();
    // Testing hinge and rb first matters: an unconnected hinge and a missing body would otherwise
    // compare equal as two nulls.
    return hinge && rb && hinge->connectedBody == rb;
}

std::vector<Transform*> Candy::GetConnectedChainHolders() const {
    std::vector<Transform*> held;
    for (auto& holder : MainController::instance->chainHolders)
        if (Holds(holder.get())) held.push_back(holder.get());
    return held;
}

void Candy::OnCutRope(Transform* chainHolder) {
    if (!chainHolder) throw NullReferenceError("Candy.OnCutRope: no rope");
    GameObject* last = LastLink(*chainHolder)->gameObject();
    auto* hinge = last->GetComponent<HingeJoint2D>();
    // The cutter reports cuts of other ropes too, so the hinge must lead to this candy before
    // anything is removed.
    if (hinge && rb && hinge->connectedBody == rb) {
        gameObject()->scene()->Destroy(hinge);
        // The piece hanging from the candy now rides along with it without pulling on it.
        last->AddComponent<Rb2DFollowTarget>()->target = transform();
    }
    Timer::Schedule(this, kJointCleanupDelay, [this] { RemoveDisconnectedDistanceJoint(); });
}

// Matches each distance joint to ropes through its anchor: a rope belongs to the joint when either
// of its first link's two hinges is connected to that anchor. The joint stays only if some such
// rope still holds the candy and none of them has let go. A cut rope that has left the list
// matches nothing, so connected stays false and its joint is dropped.
void Candy::RemoveDisconnectedDistanceJoint() {
    auto joints = GetComponents<DistanceJoint2D>();
    auto& ropes = MainController::instance->chainHolders;
    for (size_t j = joints.size(); j-- > 0;) {
        DistanceJoint2D* joint = joints[j];
        Rigidbody2D* anchor = joint->connectedBody.get();
        bool connected = false;
        bool orphaned = false;  // a rope from this anchor no longer holds the candy
        for (auto& ref : ropes) {
            Transform* rope = ref.get();
            if (!rope) continue;
            auto hinges = FirstLinkHinges(*rope);
            if (anchor != hinges[0]->connectedBody.get() && anchor != hinges[1]->connectedBody.get()) continue;
            if (Holds(rope))
                connected = true;
            else
                orphaned = true;
        }
        if (orphaned || !connected) gameObject()->scene()->Destroy(joint);
    }
}

void Candy::RemoveAllDistanceJoint() {
    MainController& controller = *MainController::instance;
    for (DistanceJoint2D* joint : GetComponents<DistanceJoint2D>()) {
        // A joint whose rope was cut a moment ago has left the list already: it only needs dropping.
        Transform* rope = nullptr;
        Rigidbody2D* anchor = joint->connectedBody.get();
        // The two lists are paired by index: a joint anchored to suspensions[2] belongs to the
        // rope in chainHolders[2]. Both sizes bound the loop, and a joint without an anchor skips
        // the search.
        for (size_t i = 0; anchor && i < controller.suspensions.size() && i < controller.chainHolders.size(); ++i)
            if (controller.suspensions[i].get() == anchor->transform()) {
                rope = controller.chainHolders[i].get();
                break;
            }
        if (rope) {
            // The rope is still used after this call, so OnRopeCut must leave its object alive.
            controller.OnRopeCut(rope);
            auto* line = rope->gameObject()->GetComponent<UseLineRenderer>();
            if (!line)
                throw NullReferenceError("Candy: rope '" + rope->gameObject()->name() + "' has no UseLineRenderer");
            line->Disappear();
        }
        gameObject()->scene()->Destroy(joint);
    }
}

void Candy::DisconnectFromChains() {
    // The hinges go first because they are found through the controller's rope list, and the next
    // step reports ropes as cut, which takes them off that list.
    for (Transform* rope : GetConnectedChainHolders())
        gameObject()->scene()->Destroy(LastLink(*rope)->gameObject()->GetComponent<HingeJoint2D>());
    RemoveAllDistanceJoint();
}

// The ropes are released before the colliders go off; a candy still hinged to a rope would hang
// there instead of dropping.
void Candy::Fall() {
    DisconnectFromChains();
    Log::Info("CandyFallDieAnimation");
    Character::instance->LostCandy();
    // Both colliders off: the candy drops through the creature and everything else.
    if (auto* own = GetComponent<CircleCollider2D>()) own->SetEnabled(false);
    if (transform()->childCount() > 0)
        if (auto* core = transform()->GetChild(0)->gameObject()->GetComponent<CircleCollider2D>())
            core->SetEnabled(false);
}

// The loss is reported first, and the status is read only afterwards, so a change made by that
// report decides whether the explosion appears. The effect is placed from this object's transform
// after its destruction was requested, which relies on the scene keeping the object usable until
// this method ends.
void Candy::Destroy() {
    MainController::instance->CheckGameOver();
    isDestroyed = true;
    if (Bubble* b = bubble.get(); b && !b->isDestroyed) b->Destroy();
    gameObject()->scene()->Destroy(gameObject());
    if (MainController::instance->status != MainController::Status::Complete) {
        const PrefabRef& effect = MonoUtils::instance->candyExplodeEffect;
        if (!effect) throw NullReferenceError("MonoUtils.candyExplodeEffect is not set");
        gameObject()->scene()->Instantiate(*effect, transform()->position(), transform()->rotation());
    }
    Sound::instance->Play(Sound::Others::CandyBreak);
}

}  // namespace snip
