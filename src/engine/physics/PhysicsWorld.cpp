/*
 * Runs one scene's physics components on a Box2D world. Components register through Add and
 * Remove; Sync then builds or updates bodies, fixtures and joints in that order, because a fixture
 * needs its body and a joint needs both. FixedStep syncs, applies moves and effectors, steps the
 * world, writes poses back to the transforms and only then sends contact events. Box2D's callbacks
 * just record into the pair map, since game code may add or destroy components, which a locked
 * world cannot take. Queries and pointer handling search the same fixtures and reach the
 * components through their user data.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace snip {
namespace {

b2Vec2 V(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
b2Body* B(void* p) { return static_cast<b2Body*>(p); }
b2Fixture* F(void* p) { return static_cast<b2Fixture*>(p); }
b2Joint* J(void* p) { return static_cast<b2Joint*>(p); }
// The user data holds the component's address, or 0 once Remove has cut the link. Callers skip a
// null result.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
Joint2D* JointOf(b2Joint* j) { return reinterpret_cast<Joint2D*>(j->GetUserData().pointer); }
b2BodyType ToB2(BodyType t) {
    return t == BodyType::Kinematic ? b2_kinematicBody : t == BodyType::Static ? b2_staticBody : b2_dynamicBody;
}
Vec2 Scaled(Vec2 p, Vec3 s) { return {p.x * s.x, p.y * s.y}; }

// A point of `from`'s local frame in the frame of the body on `bodyT` (the
// body's frame has its object's position and rotation, no scale). A null
// `bodyT` gives world coordinates.
Vec2 ToBodyFrame(const Transform* from, const Transform* bodyT, Vec2 p) {
    const Transform* t = from;
    // Climbs parent by parent, applying scale, rotation and then offset, and stops at bodyT or
    // beyond the root. With no rotation, point (1, 0) on an object of scale 2 at (5, 1) becomes
    // (2, 0) and then (7, 1).
    for (; t && t != bodyT; t = t->parent())
        p = Scaled(p, t->localScale()).Rotated(t->localRotation()) + t->localPosition().xy();
    // The climb stops before bodyT's own scale is applied. The Box2D body has no scale, so it is
    // baked into the point here: (1, 0) under a body of scale 3 becomes (3, 0).
    if (bodyT) p = Scaled(p, bodyT->lossyScale());
    return p;
}

bool IsDynamic(const b2Body* b) { return b->GetType() == b2_dynamicBody; }

// Whether a joint between the two bodies keeps them from touching.
bool JoinedWithoutCollision(b2Body* a, b2Body* b) {
    // Box2D lists a joint with both of its bodies, so walking the list of b is enough to find a
    // joint to a.
    for (b2JointEdge* je = b->GetJointList(); je; je = je->next)
        if (je->other == a && !je->joint->GetCollideConnected()) return true;
    return false;
}

// A pair of colliders, the older one first, ordered by creation: which of the two hears
// of a contact first, and the order of the exits when a collider goes, are then the same
// in every build and every run (an order by address differs between them).
struct PairKey {
    uint64_t firstId = 0, secondId = 0;  // instance ids: creation order
    Collider2D* first = nullptr;
    Collider2D* second = nullptr;
    // The ids alone decide the order and equality; the pointers are carried along for the lookup
    // of the colliders.
    bool operator<(const PairKey& o) const { return std::tie(firstId, secondId) < std::tie(o.firstId, o.secondId); }
};
// Puts the smaller id first, so colliders 7 and 3 give the same key as 3 and 7, and a pair is
// found whichever fixture Box2D calls A.
PairKey KeyOf(Collider2D* a, Collider2D* b) {
    if (b->instanceId() < a->instanceId()) std::swap(a, b);
    return PairKey{a->instanceId(), b->instanceId(), a, b};
}

}  // namespace

// A touching pair of colliders and whether its enter has been reported.
struct ContactPair {
    // References instead of bare pointers, because a callback can destroy a collider while events
    // naming it still wait; DispatchEvent drops an event when one of them has become null.
    Ref<Collider2D> a, b;
    // Rises with each new pair. It gives the order of the callbacks and tells a pair from a later
    // one between the same two colliders.
    uint64_t id = 0;
    int count = 0;          // touching world contacts (fixture pairs)
    bool own = false;       // found by the non-dynamic trigger pass this step
    bool began = false;     // a world contact began during this step
    bool reported = false;  // enter dispatched, exit owed
    bool trigger = false;
    Vec2 relativeVelocity;  // b's velocity minus a's at first contact
    std::vector<Vec2> points;
};

// Holds its own copy of the pair's data, because the pair may be erased before the event is sent,
// either by CollectEvents or by an earlier callback that removes a collider.
struct ContactEvent {
    bool enter = true;
    bool trigger = false;
    // Set for an enter whose pair still touched at the end of the step: it is dropped if the pair
    // has gone by the time its turn comes. An enter for a pair that already parted leaves it
    // false, since that pair is no longer in the map.
    bool mustStillTouch = false;
    PairKey key{};
    uint64_t id = 0;
    Ref<Collider2D> a, b;
    Vec2 relativeVelocity;
    std::vector<Vec2> points;
};

// The b2World inside keeps pointers to this object as its listener and filter, so an Impl must
// stay at one address; PhysicsWorld holds it by unique_ptr.
struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
    explicit Impl(Scene& s) : scene(s), world(V(Physics2D::gravity())) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        world.SetAutoClearForces(false);  // forces act over every sub-step of a fixed step
        b2BodyDef def;
        // A default body definition gives a static body at the origin with no rotation, so its
        // local coordinates are world coordinates. Colliders without a body and joints tied to the
        // world attach to it.
        ground = world.CreateBody(&def);
        matrixVersion = Physics2D::matrixVersion();
    }

    Scene& scene;
    b2World world;
    b2Body* ground;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<Joint2D*> joints;
    std::vector<AreaEffector2D*> effectors;
    // An entry outlives its Box2D contact: EndContact only lowers the count, and CollectEvents
    // erases the entry once its exit has been gathered.
    std::map<PairKey, ContactPair> pairs;
    uint64_t nextPairId = 1;
    bool dirty = true;  // something was added or removed: look up owners again
    bool inStep = false;
    unsigned matrixVersion = 0;
    Ref<GameObject> pressed;
    // The velocities kinematic bodies had before PreStep replaced them with the speed of a
    // requested move. FixedStep puts them back after stepping.
    std::vector<std::pair<Rigidbody2D*, std::pair<b2Vec2, float>>> restoreVelocity;
    std::vector<std::vector<Rigidbody2D*>> byDepth;

    // --- Box2D callbacks: record only, never call game code (the world is locked).
    void BeginContact(b2Contact* c) override {
        Collider2D* ca = ColliderOf(c->GetFixtureA());
        Collider2D* cb = ColliderOf(c->GetFixtureB());
        if (!ca || !cb) return;
        PairKey key = KeyOf(ca, cb);
        // The entry may exist already: a fixture rebuilt during Sync ends its contact but leaves
        // the pair. Touching again in the next step then finds reported still set, and the
        // behaviours hear neither an exit nor a second enter.
        auto [it, fresh] = pairs.try_emplace(key);
        ContactPair& p = it->second;
        if (fresh) {
            p.a = key.first;
            p.b = key.second;
            p.id = nextPairId++;
            p.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        }
        ++p.count;
        // Needed for a touch that ends in a later sub-step of the same fixed step. The count is
        // back at 0 by then, and this flag is what tells CollectEvents that there was a touch at
        // all.
        if (inStep) p.began = true;
        // Velocity and points are taken before the solver responds to the touch, and once points
        // are stored they stay as they were at first contact.
        if (!p.reported && p.points.empty()) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            int n = c->GetManifold()->pointCount;
            // Box2D's A and B need not follow the key's order, so the fixtures are sorted to match
            // it. If the first moves at (2, 0) and the second at (-1, 0), the stored velocity is
            // (-3, 0).
            b2Fixture* fa = key.first == ca ? c->GetFixtureA() : c->GetFixtureB();
            b2Fixture* fb = key.first == ca ? c->GetFixtureB() : c->GetFixtureA();
            // A sensor contact has no manifold points, so the mass centre of the first body stands
            // in as the place where the velocities are compared.
            b2Vec2 at = n > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
            p.relativeVelocity =
                V(fb->GetBody()->GetLinearVelocityFromWorldPoint(at) - fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
            for (int i = 0; i < n; ++i) p.points.push_back(V(wm.points[i]));
        }
    }
    void EndContact(b2Contact* c) override {
        Collider2D* ca = ColliderOf(c->GetFixtureA());
        Collider2D* cb = ColliderOf(c->GetFixtureB());
        if (!ca || !cb) return;
        auto it = pairs.find(KeyOf(ca, cb));
        // The pair stays at count 0 so that an exit can still be sent for it. A contact may also
        // end after Remove has dropped the pair, hence the check for a missing entry.
        if (it != pairs.end() && it->second.count > 0) --it->second.count;
    }
    // Replaces Box2D's category and mask filter with the layer matrix. Box2D asks it for new
    // candidate pairs and again for contacts flagged by Refilter, so a change of layer or matrix
    // has no effect on an existing contact until that flag is set.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb) return false;
        return Physics2D::LayersCollide(ca->gameObject()->layer(), cb->gameObject()->layer());
    }

    // --- Sync --------------------------------------------------------------------
    void SyncBodies();
    void SyncColliders();
    void SyncJoints();
    void DestroyFixture(Collider2D& c);
    void DestroyJoint(Joint2D& j);
    Rigidbody2D* FindOwner(const Collider2D& c) const;

    // --- Step --------------------------------------------------------------------
    bool HeavyBodyHangsFromChains();
    StepSettings lastStep;
    void PreStep(float dt);
    void PostStep();
    void WriteBack();
    void NonDynamicTriggerPass();
    std::vector<ContactEvent> CollectEvents();
    void DispatchEvent(const ContactEvent& e);
    void Deliver(Collider2D& self, Collider2D& other, const ContactEvent& e, bool selfIsA);
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (never in practice: the scene clears first) forget it.
    for (auto* b : impl_->bodies) b->world_ = nullptr, b->body_ = nullptr;
    // With world_ null, a later Remove from the component's own teardown finds nothing to do, and
    // no component is left pointing at a fixture, body or joint that goes with the world.
    for (auto* c : impl_->colliders) c->world_ = nullptr, c->fixture_ = nullptr, c->owner_ = nullptr;
    for (auto* j : impl_->joints) j->world_ = nullptr, j->joint_ = nullptr;
    impl_->world.SetContactListener(nullptr);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Rigidbody2D& b) {
    // world_ marks membership, so a repeated Add cannot list the body twice. The b2Body itself is
    // made later, by SyncBodies.
    if (b.world_ == this) return;
    b.world_ = this;
    impl_->bodies.push_back(&b);
    impl_->dirty = true;
}

void PhysicsWorld::Remove(Rigidbody2D& rb) {
    if (rb.world_ != this) return;
    auto& w = impl_->world;
    std::erase(impl_->bodies, &rb);
    rb.world_ = nullptr;
    if (b2Body* b = B(rb.body_)) {
        // Saved so that a body added again later starts with the motion it had; SyncBodies feeds
        // these values into the new definition. Box2D works in radians, the component in degrees.
        rb.velocity_ = V(b->GetLinearVelocity());
        rb.angularVelocity_ = b->GetAngularVelocity() * kRad2Deg;
        // Joints and fixtures go with the body: tell their components first.
        std::vector<b2Joint*> js;
        // Copied first because destroying a joint unlinks its edge from the very list being
        // walked.
        for (b2JointEdge* je = b->GetJointList(); je; je = je->next) js.push_back(je->joint);
        for (b2Joint* jt : js) {
            // The component stays in the world's joint list with a null joint_, so SyncJoints can
            // build it again if the body returns.
            if (Joint2D* j = JointOf(jt)) j->joint_ = nullptr;
            w.DestroyJoint(jt);
        }
        // The colliders stay registered too. With their owner cleared, the next sync attaches them
        // to a body further up the hierarchy or to the ground.
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (Collider2D* c = ColliderOf(f)) c->fixture_ = nullptr, c->owner_ = nullptr;
        w.DestroyBody(b);  // ends the contacts of its fixtures (counts only; colliders stay)
        rb.body_ = nullptr;
    }
    impl_->dirty = true;
}

void PhysicsWorld::Add(Collider2D& c) {
    if (c.world_ == this) return;
    c.world_ = this;
    impl_->colliders.push_back(&c);
    impl_->dirty = true;
}

void PhysicsWorld::Impl::DestroyFixture(Collider2D& c) {
    b2Fixture* f = F(c.fixture_);
    if (!f) return;
    b2Body* b = f->GetBody();
    b->DestroyFixture(f);  // its contacts end: counts drop, the pairs stay for the next step
    c.fixture_ = nullptr;
    // Marks the mass for recalculation only if the owner still has the body this fixture sat on.
    // owner_ is cleared afterwards, so a caller that needs the owner must read it first.
    if (c.owner_ && c.owner_->body_ == b) c.owner_->massDirty_ = true;
    c.owner_ = nullptr;
}

void PhysicsWorld::Remove(Collider2D& c) {
    if (c.world_ != this) return;
    std::erase(impl_->colliders, &c);
    c.world_ = nullptr;
    // Its contacts end now: collect the exits, forget the pairs, then tell the behaviours.
    std::vector<ContactEvent> exits;
    for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();) {
        if (it->first.first == &c || it->first.second == &c) {
            // An exit is owed only where an enter was sent. A pair that was never reported
            // disappears silently.
            if (it->second.reported) {
                // The key and id can stay unset: DispatchEvent looks at them only when
                // mustStillTouch is true, which it is not for an exit.
                ContactEvent e;
                e.enter = false;
                e.trigger = it->second.trigger;
                e.a = it->second.a;
                e.b = it->second.b;
                exits.push_back(std::move(e));
            }
            it = impl_->pairs.erase(it);
        } else {
            ++it;
        }
    }
    if (b2Fixture* f = F(c.fixture_)) {
        f->GetUserData().pointer = 0;  // its ending contacts no longer name it
        // Read before DestroyFixture, which clears owner_. The mass is then updated at once, since
        // this collider has left the list that SyncColliders walks.
        Rigidbody2D* owner = c.owner_;
        impl_->DestroyFixture(c);
        if (owner) owner->ApplyMass();
    }
    impl_->dirty = true;
    // Sent last, when the lists, pairs and fixture no longer refer to the collider, because these
    // callbacks may themselves add or remove components.
    for (auto& e : exits) impl_->DispatchEvent(e);
}

void PhysicsWorld::Add(Joint2D& j) {
    if (j.world_ == this) return;
    // dirty is left alone: it makes SyncColliders look up owners again, which a joint does not
    // affect, while SyncJoints visits each registered joint at every sync anyway.
    j.world_ = this;
    impl_->joints.push_back(&j);
}

void PhysicsWorld::Impl::DestroyJoint(Joint2D& j) {
    if (b2Joint* jt = J(j.joint_)) world.DestroyJoint(jt);
    j.joint_ = nullptr;
}

void PhysicsWorld::Remove(Joint2D& j) {
    if (j.world_ != this) return;
    std::erase(impl_->joints, &j);
    j.world_ = nullptr;
    impl_->DestroyJoint(j);
}

void PhysicsWorld::Add(AreaEffector2D& e) {
    // An effector is not marked with its world here, so the list itself is searched to keep a
    // second Add from applying the force twice.
    if (std::find(impl_->effectors.begin(), impl_->effectors.end(), &e) == impl_->effectors.end())
        impl_->effectors.push_back(&e);
}
void PhysicsWorld::Remove(AreaEffector2D& e) { std::erase(impl_->effectors, &e); }

void PhysicsWorld::OnSceneCleared() {
    // Open pairs are dropped without sending exits, and the pressed object is forgotten, so
    // nothing from the cleared scene is named in a later callback.
    impl_->pairs.clear();
    impl_->pressed.Reset();
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::Sync() {
    Impl& m = *impl_;
    if (m.world.IsLocked()) return;  // never: game code does not run inside the step
    if (m.matrixVersion != Physics2D::matrixVersion()) {
        // Refilter only flags the contacts; Box2D asks ShouldCollide about them during the next
        // step, and pairs that may now collide are looked for then as well.
        m.matrixVersion = Physics2D::matrixVersion();
        for (b2Body* b = m.world.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
    m.SyncBodies();
    m.SyncColliders();
    m.SyncJoints();
    // Cleared at the end, because SyncBodies can set it when it creates a body and SyncColliders
    // reads it right after.
    m.dirty = false;
}

void PhysicsWorld::Impl::SyncBodies() {
    for (Rigidbody2D* rb : bodies) {
        Transform* t = rb->transform();
        Vec2 pos = t->position().xy();
        float rot = t->rotation();
        if (b2Body* b = B(rb->body_)) {
            // Moved by code since the last step: teleport, keeping the velocity.
            if (pos != rb->syncedPosition_ || rot != rb->syncedRotation_) {
                // A teleport skips the path in between, so nothing on the way is hit. The new pose
                // is stored as the synced one, otherwise the next sync would teleport the body
                // again.
                b->SetTransform(V(pos), rot * kDeg2Rad);
                b->SetAwake(true);
                rb->syncedPosition_ = pos;
                rb->syncedRotation_ = rot;
            }
            continue;
        }
        b2BodyDef def;
        def.type = ToB2(rb->type_);
        def.position = V(pos);
        def.angle = rot * kDeg2Rad;
        // A static body cannot carry a velocity, so the stored one is left out of its definition.
        if (rb->type_ != BodyType::Static) {
            def.linearVelocity = V(rb->velocity_);
            def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
        }
        def.gravityScale = rb->gravityScale_;
        def.linearDamping = rb->drag_;
        def.angularDamping = rb->angularDrag_;
        def.fixedRotation = rb->fixedRotation_;
        def.enabled = rb->simulated_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
        b2Body* b = world.CreateBody(&def);
        rb->body_ = b;
        rb->syncedPosition_ = pos;
        rb->syncedRotation_ = rot;
        // The body has no fixtures yet. SyncColliders attaches them next and calls ApplyMass for
        // marked bodies at its end.
        rb->massDirty_ = true;
        if (rb->pendingForce_ != Vec2{}) b->ApplyForceToCenter(V(rb->pendingForce_), true);
        if (rb->pendingImpulse_ != Vec2{}) b->ApplyLinearImpulseToCenter(V(rb->pendingImpulse_), true);
        if (rb->pendingTorque_ != 0) b->ApplyTorque(rb->pendingTorque_, true);
        if (rb->pendingAngularImpulse_ != 0) b->ApplyAngularImpulse(rb->pendingAngularImpulse_, true);
        rb->pendingForce_ = rb->pendingImpulse_ = {};
        rb->pendingTorque_ = rb->pendingAngularImpulse_ = 0;
        // Colliders now on the ground or on a body further up may belong to this one, so their
        // owners must be looked up again.
        dirty = true;
    }
}

Rigidbody2D* PhysicsWorld::Impl::FindOwner(const Collider2D& c) const {
    // The nearest body wins, starting with the collider's own object. Bodies that have no b2Body
    // yet or belong to another world are passed over; null means the collider goes on the ground.
    for (Transform* t = c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>())
            if (rb->body_ && rb->world_ && rb->world_->impl_.get() == this) return rb;
    return nullptr;
}

void PhysicsWorld::Impl::SyncColliders() {
    for (Collider2D* c : colliders) {
        Transform* t = c->transform();
        Rigidbody2D* owner = c->owner_;
        // A body on the collider's own object always owns it, wherever the object
        // moves: only a collider owned through a parent is looked up again when its
        // transform changed (it may have been moved under another body). Every step
        // moves the transforms, so this keeps the lookup off the common path.
        bool ownBody = owner && owner->gameObject() == c->gameObject();
        // A collider without an owner is looked up at every sync, so it finds a body that appears
        // above it later.
        if (dirty || !c->fixture_ || !owner || (!ownBody && c->seenVersion_ != t->version())) {
            owner = FindOwner(*c);
            c->seenVersion_ = t->version();
        }
        Transform* bodyT = owner ? owner->transform() : nullptr;
        // Describes the fixture as it should be now, in the body's frame. Comparing it with built_
        // decides between leaving the fixture alone, changing it in place and rebuilding it. A
        // child collider moved relative to its body differs in shape and so gets rebuilt.
        Collider2D::Built want;
        want.shape = c->LocalShape();
        if (want.shape.circle) {
            Vec3 s = t->lossyScale();
            // A Box2D circle cannot be stretched into an ellipse, so the larger scale counts,
            // whatever its sign: radius 0.5 under scale (2, -3) becomes 1.5.
            want.shape.radius *= std::max(std::fabs(s.x), std::fabs(s.y));
            want.shape.center = ToBodyFrame(t, bodyT, want.shape.center);
        } else {
            for (auto& p : want.shape.points) p = ToBodyFrame(t, bodyT, p);
        }
        want.trigger = c->isTrigger;
        want.density = c->density;
        want.friction = c->friction;
        want.bounciness = c->bounciness;
        want.layer = c->gameObject()->layer();
        if (b2Fixture* f = F(c->fixture_)) {
            if (owner == c->owner_ && want.shape == c->built_.shape) {
                if (!(want == c->built_)) {
                    // Same shape: change the material in place, keeping the contacts.
                    f->SetSensor(want.trigger);
                    f->SetFriction(want.friction);
                    f->SetRestitution(want.bounciness);
                    // Density is the one material value here that the body's mass depends on, so
                    // only this change marks the owner for a new mass.
                    if (f->GetDensity() != want.density) {
                        f->SetDensity(want.density);
                        if (owner) owner->massDirty_ = true;
                    }
                    // The fixture does not store the layer; ShouldCollide reads it from the
                    // object. Refilter makes Box2D ask again for contacts that already exist.
                    if (want.layer != c->built_.layer) f->Refilter();
                    c->built_ = want;
                }
                continue;
            }
            // A fixture cannot move to another body, and its shape is fixed here at creation, so a
            // change of either means a new one.
            DestroyFixture(*c);
        }
        b2CircleShape circle;
        b2PolygonShape poly;
        b2FixtureDef def;
        if (want.shape.circle) {
            circle.m_p = V(want.shape.center);
            // A scale of 0 would give a circle of no size, so a very small radius is kept instead.
            circle.m_radius = std::max(want.shape.radius, 1e-4f);
            def.shape = &circle;
        } else {
            std::vector<b2Vec2> pts;
            for (auto p : want.shape.points) pts.push_back(V(p));
            // Box2D's polygons have a fixed vertex limit, and Set must not be given more, so
            // points beyond it are dropped.
            if (pts.size() > b2_maxPolygonVertices) pts.resize(b2_maxPolygonVertices);
            float area2 = 0;
            // Sums the cross products around the outline, which gives twice the signed area. The
            // unit square (0,0), (1,0), (1,1), (0,1) adds 0, 1, 1 and 0, so 2. The size is tested
            // because poly.Set, which builds the convex hull, does not accept a collapsed outline.
            for (size_t i = 0; i < pts.size(); ++i) area2 += b2Cross(pts[i], pts[(i + 1) % pts.size()]);
            if (pts.size() >= 3 && std::fabs(area2) > 1e-6f) poly.Set(pts.data(), static_cast<int32>(pts.size()));
            else poly.SetAsBox(1e-3f, 1e-3f, V(want.shape.center), 0);  // degenerate: keep a speck
            def.shape = &poly;
        }
        def.isSensor = want.trigger;
        def.density = want.density;
        def.friction = want.friction;
        def.restitution = want.bounciness;
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        b2Body* body = owner ? B(owner->body_) : ground;
        c->fixture_ = body->CreateFixture(&def);
        // A sleeping body would otherwise not respond to its new shape until something else woke
        // it.
        if (body != ground) body->SetAwake(true);
        c->owner_ = owner;
        c->built_ = want;
        if (owner) owner->massDirty_ = true;
    }
    // Done after the loop, so that a body with several changed colliders gets its mass from the
    // finished set and not from a half-built one.
    for (Rigidbody2D* rb : bodies)
        if (rb->massDirty_) rb->ApplyMass();
}

void PhysicsWorld::Impl::SyncJoints() {
    for (Joint2D* j : joints) {
        // A built joint keeps the body it was made on, which saves a component lookup at each
        // sync. When that body leaves the world joint_ becomes null, and the lookup happens again.
        Rigidbody2D* a = j->joint_ ? j->built_.a : j->attachedRigidbody();
        Rigidbody2D* cb = j->connectedBody.get();
        bool want = a && a->body_;
        if (cb) {
            // Remembered so that a later null can be read correctly. If code clears connectedBody
            // while the old body lives, the joint is tied to the world; if the old body is gone,
            // the joint stays out.
            j->lastConnected_ = cb;
            j->hadConnected_ = true;
            // The joint is held back while the other body is not built yet, belongs to another
            // world or is the joint's own body, since Box2D cannot join a body to itself.
            if (!cb->body_ || cb == a || !cb->world_ || cb->world_->impl_.get() != this) want = false;
        } else if (j->hadConnected_ && !j->lastConnected_.get()) {
            want = false;  // the connected body was destroyed: out until another is given
        } else {
            j->hadConnected_ = false;
        }
        if (!want) {
            if (j->joint_) DestroyJoint(*j);
            continue;
        }
        Joint2D::Built built{a, cb, j->anchor, j->connectedAnchor, j->enableCollision, j->MakeSetup()};
        // Nothing the joint was made from has changed. Any difference, even in one motor value,
        // leads to a new Box2D joint.
        if (j->joint_ && built == j->built_) continue;
        DestroyJoint(*j);

        b2Body* ba = B(a->body_);
        b2Body* bb = cb ? B(cb->body_) : ground;
        // The Box2D body has no scale, so the object's scale goes into the anchor: (1, 0) on an
        // object of scale 2 becomes (2, 0).
        b2Vec2 localA = V(Scaled(j->anchor, a->transform()->lossyScale()));
        b2Vec2 worldA = ba->GetWorldPoint(localA);
        // Equality with the last automatic value means nobody has set the anchor since. One set by
        // code differs and is kept.
        if (j->autoConfigureConnectedAnchor && j->connectedAnchor == j->autoConnectedAnchor_) {
            // InverseTransformPoint takes the scale of the connected object out, so the field
            // holds an unscaled local point, and the line for localB multiplies the scale in
            // again.
            Vec2 ca = cb ? cb->transform()->InverseTransformPoint(V(worldA)) : V(worldA);
            j->connectedAnchor = j->autoConnectedAnchor_ = ca;
        }
        b2Vec2 localB = cb ? V(Scaled(j->connectedAnchor, cb->transform()->lossyScale())) : V(j->connectedAnchor);
        b2Vec2 worldB = bb->GetWorldPoint(localB);
        j->ConfigureAtCreation((worldB - worldA).Length());
        // Read again because ConfigureAtCreation may just have changed the distance that the setup
        // carries.
        Joint2D::Setup s = j->MakeSetup();

        b2Joint* made = nullptr;
        b2JointUserData ud;
        ud.pointer = reinterpret_cast<uintptr_t>(j);
        switch (s.kind) {
            case Joint2D::Setup::Hinge: {
                b2RevoluteJointDef d;
                d.bodyA = ba, d.bodyB = bb, d.localAnchorA = localA, d.localAnchorB = localB;
                // Makes the angle at creation the zero of the limits. With the bodies at 30 and 50
                // degrees the reference is 20, so limits of 0 and 90 allow a difference of 20 to
                // 110.
                d.referenceAngle = bb->GetAngle() - ba->GetAngle();
                d.enableLimit = s.f[0];
                // Box2D requires the lower limit not to exceed the upper, so values given the
                // wrong way round are sorted: 45 and -10 give -10 to 45.
                d.lowerAngle = std::min(s.v[0], s.v[1]) * kDeg2Rad;
                d.upperAngle = std::max(s.v[0], s.v[1]) * kDeg2Rad;
                d.enableMotor = s.f[1];
                d.motorSpeed = s.v[2] * kDeg2Rad;
                d.maxMotorTorque = s.v[3];
                d.collideConnected = j->enableCollision;
                d.userData = ud;
                made = world.CreateJoint(&d);
                break;
            }
            case Joint2D::Setup::Distance: {
                b2DistanceJointDef d;
                d.bodyA = ba, d.bodyB = bb, d.localAnchorA = localA, d.localAnchorB = localB;
                // Box2D's length tolerance serves as the shortest length, so a distance of 0 or
                // less does not reach the solver.
                d.length = std::max(s.v[0], b2_linearSlop);
                d.minLength = s.f[0] ? 0.0f : d.length;  // max-only: a rope that may go slack
                // For a distance of 3, the rope allows 0 to 3 and the rod exactly 3. HasCap
                // recognises a rope by its minimum being below its maximum.
                d.maxLength = d.length;
                d.stiffness = 0;
                d.damping = 0;
                d.collideConnected = j->enableCollision;
                d.userData = ud;
                made = world.CreateJoint(&d);
                break;
            }
            case Joint2D::Setup::Fixed: {
                b2WeldJointDef d;
                d.bodyA = ba, d.bodyB = bb, d.localAnchorA = localA, d.localAnchorB = localB;
                d.referenceAngle = bb->GetAngle() - ba->GetAngle();
                // Turns frequency and damping ratio into stiffness and damping using the bodies'
                // mass data, one reason why colliders are synced before joints. With frequency 0
                // the stiffness stays 0 and the weld is rigid.
                if (s.v[0] > 0) b2AngularStiffness(d.stiffness, d.damping, s.v[0], s.v[1], ba, bb);
                d.collideConnected = j->enableCollision;
                d.userData = ud;
                made = world.CreateJoint(&d);
                break;
            }
            case Joint2D::Setup::Spring: {
                b2DistanceJointDef d;
                d.bodyA = ba, d.bodyB = bb, d.localAnchorA = localA, d.localAnchorB = localB;
                d.length = std::max(s.v[0], b2_linearSlop);
                if (s.v[1] > 0) {
                    // With the limits wide open, only the spring pulls the anchors towards the
                    // rest length. The other branch sets both limits to that length and makes a
                    // rigid rod.
                    d.minLength = 0;
                    d.maxLength = b2_maxFloat;
                    b2LinearStiffness(d.stiffness, d.damping, s.v[1], s.v[2], ba, bb);
                } else {
                    d.minLength = d.maxLength = d.length;
                }
                d.collideConnected = j->enableCollision;
                d.userData = ud;
                made = world.CreateJoint(&d);
                break;
            }
        }
        ba->SetAwake(true);  // a new joint must act on resting bodies too
        bb->SetAwake(true);
        j->joint_ = made;
        // Stores the values after auto-configuration, not those in built. Otherwise a distance or
        // anchor computed above would look like a change at the next sync and cause another
        // rebuild.
        j->built_ = Joint2D::Built{a, cb, j->anchor, j->connectedAnchor, j->enableCollision, s};
    }
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Impl::PreStep(float dt) {
    b2Vec2 gravity = V(Physics2D::gravity());
    if (!(gravity == world.GetGravity())) {
        world.SetGravity(gravity);
        // Box2D leaves sleeping bodies asleep when gravity changes: a candy resting on its rope
        // would hang on against a flipped gravity until something else woke it.
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    }
    world.SetAllowSleeping(Physics2D::allowSleeping());
    // Starts empty at each step, so it names only bodies moved in this one.
    restoreVelocity.clear();
    for (Rigidbody2D* rb : bodies) {
        b2Body* b = B(rb->body_);
        if (!b || (!rb->movePosition_ && !rb->moveRotation_)) {
            rb->movePosition_.reset(), rb->moveRotation_.reset();
            continue;
        }
        // Only kinematic bodies get their old velocity back after the step. A dynamic body keeps
        // what the move and the solver leave it with.
        if (b->GetType() == b2_kinematicBody)
            restoreVelocity.push_back({rb, {b->GetLinearVelocity(), b->GetAngularVelocity()}});
        // A requested move becomes the velocity that covers the gap in one fixed step, so the body
        // travels there and can touch things on the way. From x 1 to x 1.5 with dt 0.02 that is 25
        // units per second.
        if (rb->movePosition_) b->SetLinearVelocity(V((*rb->movePosition_ - V(b->GetPosition())) / dt));
        if (rb->moveRotation_) b->SetAngularVelocity((*rb->moveRotation_ * kDeg2Rad - b->GetAngle()) / dt);
        b->SetAwake(true);
        // Requests are used up by one step; a body that should keep moving must ask again.
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
    }
    for (AreaEffector2D* e : effectors) {
        if (!e->isActiveAndEnabled()) continue;
        b2Vec2 force = V(e->forceDirection() * e->forceMagnitude);
        // Dividing by 1 + dt * drag slows a body without ever reversing it, however large the
        // drag. With dt 0.02 and drag 5 the factor is 1 / 1.1, about 0.91. Negative drag counts as
        // 0.
        float lin = 1.0f / (1.0f + dt * std::max(0.0f, e->drag));
        float ang = 1.0f / (1.0f + dt * std::max(0.0f, e->angularDrag));
        // Kept per effector, so a body touching several of its colliders is pushed and slowed
        // once. Two effectors that overlap still both act on it.
        std::vector<b2Body*> done;
        for (Collider2D* c : e->gameObject()->GetComponents<Collider2D>()) {
            b2Fixture* f = F(c->fixture_);
            if (!f || !c->usedByEffector) continue;
            for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next) {
                b2Contact* ct = ce->contact;
                if (!ct->IsTouching()) continue;
                // The contact list belongs to the whole body, which on a compound body or the
                // ground includes other fixtures. A contact without f on either side gives null
                // and is skipped.
                b2Fixture* other = ct->GetFixtureA() == f ? ct->GetFixtureB() : ct->GetFixtureB() == f ? ct->GetFixtureA() : nullptr;
                if (!other) continue;
                b2Body* ob = other->GetBody();
                if (!IsDynamic(ob) || std::find(done.begin(), done.end(), ob) != done.end()) continue;
                done.push_back(ob);
                // Applying a force wakes the body, so an effector with no force skips the call and
                // lets bodies in it sleep. The force stays in place for all sub-steps until
                // FixedStep clears it.
                if (force.LengthSquared() > 0) ob->ApplyForceToCenter(force, true);
                if (lin != 1.0f) ob->SetLinearVelocity(lin * ob->GetLinearVelocity());
                if (ang != 1.0f) ob->SetAngularVelocity(ang * ob->GetAngularVelocity());
            }
        }
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents before children, so that a body under another body lands where its own body is.
    byDepth.clear();
    for (Rigidbody2D* rb : bodies) {
        b2Body* b = B(rb->body_);
        // Static and disabled bodies are not moved by the step, so their transforms are left to
        // game code.
        if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        size_t depth = 0;
        // Counts the parents up to the root, whether or not they have bodies. This groups bodies
        // by level, and each level is written after the ones above it.
        for (Transform* t = rb->transform()->parent(); t; t = t->parent()) ++depth;
        if (byDepth.size() <= depth) byDepth.resize(depth + 1);
        byDepth[depth].push_back(rb);
    }
    for (auto& level : byDepth)
        for (Rigidbody2D* rb : level) {
            b2Body* b = B(rb->body_);
            Vec2 p = V(b->GetPosition());
            float a = b->GetAngle() * kRad2Deg;
            Transform* t = rb->transform();
            bool nested = &level != &byDepth.front();
            if (p == rb->syncedPosition_ && a == rb->syncedRotation_) {
                // Unmoved; under a parent the transform may still have moved with a parent body.
                if (!nested || (t->position().xy() == p && t->rotation() == a)) continue;
            }
            Vec3 cur = t->position();
            // Written only on a difference, so resting objects do not count as changed. z is kept,
            // as the physics knows nothing of it.
            if (cur.xy() != p) t->SetPosition(Vec3(p, cur.z));
            if (t->rotation() != a) t->SetRotation(a);
            // Read back from the transform instead of storing p and a: under a scaled or rotated
            // parent the result can differ by rounding, and SyncBodies would take that difference
            // for a move by code and teleport the body.
            rb->syncedPosition_ = t->position().xy();
            rb->syncedRotation_ = t->rotation();
        }
}

// Box2D makes no contact between two bodies when neither is dynamic, so a trigger on a static or
// kinematic body would miss another such body. This pass tests those overlaps itself and enters
// them in the same pair map.
void PhysicsWorld::Impl::NonDynamicTriggerPass() {
    // Cleared first and set again for each overlap found below, so a pair that no longer overlaps
    // loses the flag and gets its exit from CollectEvents.
    for (auto& [k, p] : pairs) p.own = false;
    for (Collider2D* c : colliders) {
        b2Fixture* f = F(c->fixture_);
        if (!f || !f->IsSensor()) continue;
        b2Body* ba = f->GetBody();
        if (IsDynamic(ba) || !ba->IsEnabled()) continue;
        struct Query : b2QueryCallback {
            Impl* m;
            Collider2D* c;
            b2Fixture* f;
            bool ReportFixture(b2Fixture* g) override {
                b2Body* ba = f->GetBody();
                b2Body* bb = g->GetBody();
                // Dynamic bodies are covered by ordinary contacts. Returning true here and below
                // tells Box2D to go on with the next fixture; false would end the query.
                if (bb == ba || IsDynamic(bb)) return true;
                if (ba == m->ground && bb == m->ground) return true;
                Collider2D* d = ColliderOf(g);
                // The query knows nothing of the contact filter, so the layer matrix, and below it
                // the rule for joined bodies, must be applied by hand.
                if (!d || !Physics2D::LayersCollide(c->gameObject()->layer(), d->gameObject()->layer())) return true;
                if (JoinedWithoutCollision(ba, bb)) return true;
                // The query compares bounding boxes only; this tests the real shapes.
                if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, ba->GetTransform(), bb->GetTransform()))
                    return true;
                PairKey key = KeyOf(c, d);
                // When both colliders are triggers the pair is found twice, once from each side.
                // The ordered key leads both to one entry.
                auto [it, fresh] = m->pairs.try_emplace(key);
                if (fresh) {
                    it->second.a = key.first;
                    it->second.b = key.second;
                    it->second.id = m->nextPairId++;
                    it->second.trigger = true;
                }
                it->second.own = true;
                return true;
            }
        } q;
        q.m = this, q.c = c, q.f = f;
        world.QueryAABB(&q, f->GetAABB(0));
    }
}

std::vector<ContactEvent> PhysicsWorld::Impl::CollectEvents() {
    std::vector<ContactEvent> events;
    auto make = [](const PairKey& k, const ContactPair& p, bool enter, bool mustTouch) {
        ContactEvent e;
        e.enter = enter;
        e.trigger = p.trigger;
        e.mustStillTouch = mustTouch;
        e.key = k;
        e.id = p.id;
        e.a = p.a;
        e.b = p.b;
        e.relativeVelocity = p.relativeVelocity;
        // An exit carries no points, as the colliders no longer touch.
        if (enter) e.points = p.points;
        return e;
    };
    for (auto it = pairs.begin(); it != pairs.end();) {
        ContactPair& p = it->second;
        bool touching = p.count > 0 || p.own;
        if (touching) {
            if (!p.reported) {
                // Set when the event is gathered, not when it is sent, so an exit is owed from
                // here on.
                p.reported = true;
                events.push_back(make(it->first, p, true, true));
            }
            p.began = false;
            ++it;
            continue;
        }
        if (p.reported) {
            events.push_back(make(it->first, p, false, false));
        } else if (p.began) {  // touched and parted within one step
            // Both events carry the same id, and the stable sort below keeps them in this order,
            // so the enter is sent before its exit.
            events.push_back(make(it->first, p, true, false));
            events.push_back(make(it->first, p, false, false));
        }
        // The events hold their own copies by now. If the two colliders meet again, they get a new
        // entry with a new id.
        it = pairs.erase(it);
    }
    // The map is ordered by collider addresses, which differ from run to run in one
    // process: callbacks go out in the order the pairs first met, so that a replay
    // repeats exactly (e.g. which of two links a swipe reaches in one step is cut).
    std::stable_sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) { return x.id < y.id; });
    return events;
}

// Calls the behaviours on the collider's own object first and then, if its body sits on another
// object, those there. A body made of child colliders therefore hears of contacts on its children.
void PhysicsWorld::Impl::Deliver(Collider2D& self, Collider2D& other, const ContactEvent& e, bool selfIsA) {
    std::vector<GameObject*> targets{self.gameObject()};
    Rigidbody2D* selfBody = self.attachedRigidbody();
    if (selfBody && selfBody->gameObject() != self.gameObject()) targets.push_back(selfBody->gameObject());
    Ref<Collider2D> otherRef(&other);
    for (GameObject* go : targets) {
        Ref<GameObject> goRef(go);
        for (Behaviour* bh : go->GetComponents<Behaviour>()) {
            // Checked again before each behaviour, because the one before may have destroyed or
            // deactivated this object or destroyed the other collider.
            if (!goRef || !go->activeInHierarchy() || !otherRef) break;
            if (!bh->alive()) continue;
            if (e.trigger) {
                if (e.enter) Dispatch(bh, "OnTriggerEnter2D", [&] { bh->OnTriggerEnter2D(other); });
                else Dispatch(bh, "OnTriggerExit2D", [&] { bh->OnTriggerExit2D(other); });
            } else {
                Collision2D col;
                col.collider = &other;
                col.otherCollider = &self;
                col.rigidbody = other.attachedRigidbody();
                col.otherRigidbody = selfBody;
                col.gameObject = other.gameObject();
                // The stored velocity is b's minus a's, which is the incoming one as a sees it.
                // For b it is turned round: (-3, 0) for a becomes (3, 0) for b.
                col.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
                col.contacts = e.points;
                if (e.enter) Dispatch(bh, "OnCollisionEnter2D", [&] { bh->OnCollisionEnter2D(col); });
                else Dispatch(bh, "OnCollisionExit2D", [&] { bh->OnCollisionExit2D(col); });
            }
        }
    }
}

void PhysicsWorld::Impl::DispatchEvent(const ContactEvent& e) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) return;
    if (e.mustStillTouch) {
        auto it = pairs.find(e.key);
        // The id is compared as well, since the same two colliders could be in the map again as a
        // newer pair.
        if (it == pairs.end() || it->second.id != e.id) return;  // ended by an earlier callback
    }
    Deliver(*a, *b, e, true);
    // Both references are read again because the first delivery may have destroyed either
    // collider, in which case the second side is not told.
    if ((b = e.b.get()) && (a = e.a.get())) Deliver(*b, *a, e, false);
}

namespace {
constexpr float kHeavyRatio = 4;         // a body this many times its hinged neighbour's mass is heavy
constexpr float kTautTolerance = 0.01f;  // metres short of its length at which a cap still holds

// Whether `body` has a max-distance joint (min below max); with `taut`, only one at full stretch.
bool HasCap(b2Body* body, bool taut) {
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next) {
        if (e->joint->GetType() != e_distanceJoint) continue;
        auto* d = static_cast<b2DistanceJoint*>(e->joint);
        // With a maximum length of 3, a cap counts as taut from 2.99 upwards, as the solver need
        // not hold it at exactly 3.
        if (d->GetMinLength() < d->GetMaxLength() && (!taut || d->GetCurrentLength() >= d->GetMaxLength() - kTautTolerance))
            return true;
    }
    return false;
}
}  // namespace

// Whether some heavy dynamic body is hinged to a light dynamic one (a chain link) with
// nothing but the chain to hold it: neither is its own cap at full stretch, nor is the
// link tethered (a max-distance joint keeps the chain's end within the chain's length
// of where it hangs from). Looks only at the world's joints, so it costs little per step.
bool PhysicsWorld::Impl::HeavyBodyHangsFromChains() {
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_revoluteJoint) continue;
        b2Body* a = j->GetBodyA();
        b2Body* b = j->GetBodyB();
        if (!IsDynamic(a) || !IsDynamic(b)) continue;
        // Masses 8 and 2 make the first body heavy, since 8 is at least 4 times 2. With 6 and 2
        // neither is heavy, and the hinge does not matter here.
        b2Body* heavy = a->GetMass() >= kHeavyRatio * b->GetMass() ? a
                              : b->GetMass() >= kHeavyRatio * a->GetMass() ? b
                                                                           : nullptr;
        if (!heavy) continue;
        b2Body* link = heavy == a ? b : a;
        // One such hinge is enough to choose the finer step for the whole world, so the search
        // ends at the first.
        if (!HasCap(link, false) && !HasCap(heavy, true)) return true;
    }
    return false;
}

StepSettings PhysicsWorld::lastStepSettings() const { return impl_->lastStep; }

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    // PreStep divides by dt, so a step of no length is left out altogether, events included.
    if (dt <= 0) return;
    Sync();
    m.PreStep(dt);
    // Chosen after Sync, so joints built or dropped since the last step already count.
    StepSettings s = m.HeavyBodyHangsFromChains() ? Physics2D::hangingStepSettings() : Physics2D::stepSettings();
    m.lastStep = s;
    // With dt 0.02 and 4 sub-steps, each world step covers 0.005 seconds.
    float h = dt / static_cast<float>(s.subSteps);
    m.inStep = true;
    for (int i = 0; i < s.subSteps; ++i) m.world.Step(h, s.velocityIterations, s.positionIterations);
    m.inStep = false;
    // Automatic clearing is off so that forces last through the sub-steps. Without this call they
    // would carry over and add up in the next fixed step.
    m.world.ClearForces();
    for (auto& [rb, v] : m.restoreVelocity)
        if (b2Body* b = B(rb->body_)) b->SetLinearVelocity(v.first), b->SetAngularVelocity(v.second);
    // Transforms are written before any event goes out, so callbacks see the poses after the step.
    // Events are gathered in full before the first is sent, because callbacks may change the pair
    // map.
    m.WriteBack();
    m.NonDynamicTriggerPass();
    for (auto& e : m.CollectEvents()) m.DispatchEvent(e);
}

// ---------------------------------------------------------------- queries and pointer

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point, int layerMask) {
    // Makes colliders added since the last sync findable. If nothing was added or removed, the
    // query uses the fixtures as they were last synced.
    if (impl_->dirty) Sync();
    struct Query : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        std::vector<Collider2D*> out;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            // The layer's bit in the mask is tested first: mask 5 has bits 0 and 2 set and accepts
            // layers 0 and 2. TestPoint then checks the real shape, as the query only compares
            // bounding boxes.
            if (!c || !((mask >> (c->gameObject()->layer() & 31)) & 1u) || !f->TestPoint(p)) return true;
            if (f->GetBody()->IsEnabled() && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            return true;
        }
    } q;
    q.p = V(point);
    q.mask = static_cast<uint32_t>(layerMask);
    b2AABB box;
    // Box2D searches by area, so the point becomes a tiny box that gathers candidates.
    box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
    impl_->world.QueryAABB(&q, box);
    // Topmost comes first: the smaller z, and at equal z the collider created later. Ids 4 and 9
    // at the same z give 9 and then 4, so the order does not depend on how Box2D walks its tree.
    std::stable_sort(q.out.begin(), q.out.end(), [](Collider2D* x, Collider2D* y) {
        float zx = x->transform()->position().z, zy = y->transform()->position().z;
        if (zx != zy) return zx < zy;
        return x->instanceId() > y->instanceId();
    });
    return q.out;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, int layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> PhysicsWorld::LinecastAll(Vec2 start, Vec2 end, int layerMask) {
    std::vector<RaycastHit2D> out;
    float length = (end - start).Length();
    if (!(length > 0)) return out;  // the world's ray cast needs a direction
    if (impl_->dirty) Sync();
    struct Cast : b2RayCastCallback {
        uint32_t mask;
        float length;
        std::vector<RaycastHit2D>* out;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            Collider2D* c = ColliderOf(f);
            if (!c || !((mask >> (c->gameObject()->layer() & 31)) & 1u)) return -1;  // skip it, go on
            // Keeps one hit per collider, the nearest, since Box2D may report fixtures in any
            // order along the segment.
            auto same = std::find_if(out->begin(), out->end(), [c](const RaycastHit2D& h) { return h.collider == c; });
            // The fraction turns into world units through the segment's length: 0.25 of a segment
            // 8 long is a distance of 2.
            RaycastHit2D hit{c, V(p), V(n), fraction, fraction * length};
            if (same == out->end()) out->push_back(hit);
            else if (fraction < same->fraction) *same = hit;
            return 1;  // keep the whole segment: every collider on it is wanted
        }
    } cast;
    cast.mask = static_cast<uint32_t>(layerMask);
    cast.length = length;
    cast.out = &out;
    // Box2D reports no hit for a shape that the segment starts inside; only colliders it enters
    // from outside are found.
    impl_->world.RayCast(&cast, V(start), V(end));
    // Hits at the same fraction are ordered by creation, so equal distances give the same result
    // in each run.
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        return x.collider->instanceId() < y.collider->instanceId();
    });
    return out;
}

namespace {
void SendPointer(GameObject* go, int which) {
    Ref<GameObject> ref(go);
    for (Behaviour* b : go->GetComponents<Behaviour>()) {
        // A handler may destroy or deactivate the object, so this is tested before each behaviour,
        // and the rest are then not called.
        if (!ref || !go->activeInHierarchy()) break;
        if (!b->alive()) continue;
        switch (which) {
            case 0: Dispatch(b, "OnMouseDown", [&] { b->OnMouseDown(); }); break;
            case 1: Dispatch(b, "OnMouseDrag", [&] { b->OnMouseDrag(); }); break;
            default: Dispatch(b, "OnMouseUp", [&] { b->OnMouseUp(); }); break;
        }
    }
}
}  // namespace

// Returns true when an object took the pointer. A press picks the object, and drags and the
// release then go to that object wherever the pointer is, without a new hit test.
bool PhysicsWorld::ProcessPointer(const Input::Pointer& p, Vec2 world) {
    Impl& m = *impl_;
    if (p.down) {
        // A new press replaces the old one, even if no release was seen for it.
        m.pressed.Reset();
        Collider2D* hit = OverlapPoint(world, Physics2D::pointerLayers());
        if (!hit) return false;
        GameObject* go = hit->gameObject();
        m.pressed = go;
        SendPointer(go, 0);
        // Press and release can arrive in one call. pressed is tested again because OnMouseDown
        // may have destroyed the object.
        if (p.up && m.pressed) {
            SendPointer(m.pressed.get(), 2);
            m.pressed.Reset();
        }
        return true;
    }
    GameObject* go = m.pressed.get();
    // Null when nothing was pressed or when the pressed object has been destroyed since, so its
    // drags and release are not taken.
    if (!go) return false;
    if (p.up) {
        // Forgotten before the handler runs, so whatever OnMouseUp does, the press is already
        // over.
        m.pressed.Reset();
        SendPointer(go, 2);
        return true;
    }
    if (p.held) {
        SendPointer(go, 1);
        return true;
    }
    // The pointer is neither down, held nor released, so the press is dropped without an
    // OnMouseUp.
    m.pressed.Reset();
    return false;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    // Counts bodies that exist in Box2D; one added since the last sync is registered but not
    // counted yet.
    for (auto* b : impl_->bodies) n += b->body_ != nullptr;
    return n;
}
int PhysicsWorld::jointCount() const {
    int n = 0;
    // A joint held back, for instance because its connected body was destroyed, is registered but
    // has no Box2D joint and does not count.
    for (auto* j : impl_->joints) n += j->joint_ != nullptr;
    return n;
}
int PhysicsWorld::contactCount() const {
    int n = 0;
    // Counts pairs whose enter has been gathered and whose exit is still owed, triggers included.
    for (auto& [k, p] : impl_->pairs) n += p.reported;
    return n;
}

}  // namespace snip
