// The reference rope scene, the one the peer engines are measured on
// (../shared/peers/rope_bench.js): groups of one candy (radius 0.3, density 1)
// at the origin hanging from 4 ropes of 26 links (radius 0.05, density 1),
// anchored at x = -1.5, -0.5, 0.5, 1.5, y = 4; groups 6 m apart; nothing
// collides, nothing sleeps, no damping. Hinges sit at the anchor, halfway
// between links and at the candy's centre. Slack ropes (link spacing 0.2 or
// more) start on an arc bowing outward so that every hinge is closed at step 0;
// taut ropes (spacing = anchor distance / 26) start straight. Each rope has a
// max-distance cap from its anchor to the candy of anchor distance + 0.15.
//
// Two ways to run it:
//   bench_rope_scene [benchmark flags]
//       Google Benchmark cases: 4 and 16 ropes, taut / slack / 1.5 m slack,
//       plain 1 x 8/3 and the game's ropes (its step settings, last links tethered).
//   bench_rope_scene --case [--spacing auto|S] [--step engine|SxV/P[+SxV/P]] [--no-distance]
//                    [--candy-density D] [--tethers N] [--swing]
//       One case the way the peers' script runs it beside them
//       (rope_bench.js --extra "ours=..."): ROPE_BENCH_ROPES, ROPE_BENCH_WARMUP
//       and ROPE_BENCH_STEPS from the environment (default 4, 600, 6000); prints
//       us_per_step=, excess_sag_mm=, max_gap_mm= and more figures, one a line.
//       --step: the engine's settings, one for every step (default 1x8/3, plain), or
//       a step and the hanging step used while a heavy body hangs from chains alone.
//       --tethers N holds every N-th link (and the last) within its chain
//       length of the anchor by a max-distance joint (long-range tethers);
//       --tethers 26 tethers the last link only, as the game's ropes are.
//       --swing releases one candy on one rope 30 degrees out (capped at the
//       chain length + 0.15 unless --no-distance) and prints its swing period
//       against the rigid pendulum's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace snip {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kLinks = 26;
constexpr int kLayer = 8;
constexpr float kAnchorY = 4;
constexpr float kCapExtra = 0.15f;
constexpr double kTearGap = 0.1;  // metres: a hinge open wider than this has torn

struct SceneOptions {
    float spacing = 0.2f;  // <= 0: taut (anchor distance / 26)
    bool distance = true;
    float candyDensity = 1;
    int tethers = 0;  // > 0: every n-th link (and the last) held within its chain length of the anchor
};

// A long-range tether: `link` at most `length` from the anchor body.
void Tether(GameObject* link, Rigidbody2D* anchor, float length) {
    auto* dj = link->AddComponent<DistanceJoint2D>();
    dj->connectedBody = anchor;
    dj->autoConfigureDistance = false;
    dj->maxDistanceOnly = true;
    dj->distance = length;
}

struct Rope {
    Vec2 anchor;
    float length = 0, cap = 0;
    std::vector<HingeJoint2D*> hinges;
};

struct Group {
    Vec2 start;
    GameObject* candy = nullptr;
    std::vector<Rope> ropes;
};

// Hinge points h[0..n] (h[0] the anchor, h[n] the candy) and link centres
// m[0..n-1] along a path of n * s from a to c: a circular arc bowing towards
// `bow` in x when the rope is longer than the chord, else the straight line.
void RopePath(Vec2 a, Vec2 c, int n, double s, double bow, std::vector<Vec2>& h, std::vector<Vec2>& m) {
    double length = n * s;
    double dx = c.x - a.x, dy = c.y - a.y, d = std::hypot(dx, dy);
    std::vector<Vec2> at;
    if (length <= d * (1 + 1e-9)) {
        for (int i = 0; i <= 2 * n; ++i) at.push_back({float(a.x + dx * i / (2 * n)), float(a.y + dy * i / (2 * n))});
    } else {
        // sin(phi) / phi = d / length for the half angle phi of the arc.
        double lo = 1e-9, hi = kPiD - 1e-9;
        for (int it = 0; it < 200; ++it) {
            double mid = 0.5 * (lo + hi);
            (std::sin(mid) / mid > d / length ? lo : hi) = mid;
        }
        double phi = 0.5 * (lo + hi), r = length / (2 * phi);
        double nx = -dy / d, ny = dx / d;
        if (nx * bow < 0) nx = -nx, ny = -ny;
        double mx = 0.5 * (a.x + c.x), my = 0.5 * (a.y + c.y);
        double ox = mx - nx * r * std::cos(phi), oy = my - ny * r * std::cos(phi);
        auto rot = [&](double ang) {
            double co = std::cos(ang), si = std::sin(ang), rx = a.x - ox, ry = a.y - oy;
            return Vec2{float(ox + co * rx - si * ry), float(oy + si * rx + co * ry)};
        };
        Vec2 pm = rot(phi);
        double dir = (pm.x - mx) * nx + (pm.y - my) * ny < 0 ? -1 : 1;
        for (int i = 0; i <= 2 * n; ++i) at.push_back(rot(dir * i * 0.5 * s / r));
        at[2 * n] = c;
    }
    h.clear();
    m.clear();
    for (int i = 0; i <= 2 * n; ++i) (i % 2 == 0 ? h : m).push_back(at[i]);
}

GameObject* Ball(Scene& scene, const char* name, Vec2 at, float radius, float density) {
    GameObject* g = scene.CreateObject(name);
    g->SetLayer(kLayer);
    g->transform()->SetPosition(at);
    g->AddComponent<Rigidbody2D>()->SetAngularDrag(0);
    auto* c = g->AddComponent<CircleCollider2D>();
    c->radius = radius;
    c->density = density;
    return g;
}

HingeJoint2D* Hinge(GameObject* on, Rigidbody2D* to, Vec2 local, Vec2 connectedLocal) {
    auto* h = on->AddComponent<HingeJoint2D>();
    h->connectedBody = to;
    h->autoConfigureConnectedAnchor = false;
    h->anchor = local;
    h->connectedAnchor = connectedLocal;
    return h;
}

// One rope of 26 links from `a` to the candy, on the reference path.
Rope BuildRope(Scene& scene, Vec2 a, GameObject* candy, float spacing, float bow, bool distance, int tethers) {
    Rope r;
    r.anchor = a;
    Vec2 c = candy->transform()->position().xy();
    float chord = Vec2::Distance(a, c);
    float s = spacing > 0 ? spacing : chord / kLinks;
    r.length = s * kLinks;
    r.cap = chord + kCapExtra;
    std::vector<Vec2> h, m;
    RopePath(a, c, kLinks, s, bow, h, m);
    GameObject* anchor = scene.CreateObject("anchor");
    anchor->transform()->SetPosition(a);
    anchor->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
    GameObject* prev = anchor;
    Vec2 prevAt = a;
    for (int k = 0; k < kLinks; ++k) {
        GameObject* link = Ball(scene, "chain", m[k], 0.05f, 1);
        r.hinges.push_back(Hinge(link, prev->GetComponent<Rigidbody2D>(), h[k] - m[k], h[k] - prevAt));
        if (tethers > 0 && ((k + 1) % tethers == 0 || k == kLinks - 1))
            Tether(link, anchor->GetComponent<Rigidbody2D>(), (k + 0.5f) * s);
        prev = link;
        prevAt = m[k];
    }
    r.hinges.push_back(Hinge(prev, candy->GetComponent<Rigidbody2D>(), h[kLinks] - prevAt, h[kLinks] - c));
    if (distance) {
        auto* dj = candy->AddComponent<DistanceJoint2D>();
        dj->connectedBody = anchor->GetComponent<Rigidbody2D>();
        dj->autoConfigureDistance = false;
        dj->maxDistanceOnly = true;
        dj->distance = r.cap;
    }
    return r;
}

std::vector<Group> BuildScene(Scene& scene, int ropes, const SceneOptions& o) {
    std::vector<Group> out;
    int groups = ropes / 4;
    for (int g = 0; g < groups; ++g) {
        Group gr;
        gr.start = {float((g - (groups - 1) / 2.0) * 6.0), 0};
        gr.candy = Ball(scene, "candy", gr.start, 0.3f, o.candyDensity);
        for (float dx : {-1.5f, -0.5f, 0.5f, 1.5f})
            gr.ropes.push_back(BuildRope(scene, gr.start + Vec2{dx, kAnchorY}, gr.candy, o.spacing, dx, o.distance, o.tethers));
        out.push_back(std::move(gr));
    }
    return out;
}

struct Figures {
    double excessSag = -std::numeric_limits<double>::infinity();  // metres below the tightest limit
    double maxGap = 0;                                               // widest hinge gap, metres
    double distOver = -std::numeric_limits<double>::infinity();    // worst cap overshoot, metres
};

// The lowest the candy may hang: the tightest of the straight unstretched
// chains and (when present) the caps.
double IdealY(const Group& g, bool distance) {
    double y = -std::numeric_limits<double>::infinity();
    for (const Rope& r : g.ropes) {
        double dx = r.anchor.x - g.start.x;
        for (double l : {double(r.length), distance ? double(r.cap) : double(r.length)})
            y = std::max(y, r.anchor.y - std::sqrt(std::max(0.0, l * l - dx * dx)));
    }
    return y;
}

Figures Measure(const std::vector<Group>& gs, bool distance) {
    Figures f;
    for (const Group& g : gs) {
        Vec2 c = g.candy->transform()->position().xy();
        f.excessSag = std::max(f.excessSag, IdealY(g, distance) - c.y);
        for (const Rope& r : g.ropes) {
            for (HingeJoint2D* h : r.hinges) {
                double gap = Vec2::Distance(h->worldAnchor(), h->worldConnectedAnchor());
                if (!std::isfinite(gap)) gap = std::numeric_limits<double>::infinity();
                f.maxGap = std::max(f.maxGap, gap);
            }
            if (distance) f.distOver = std::max(f.distOver, double(Vec2::Distance(c, r.anchor)) - r.cap);
        }
    }
    return f;
}

// The step settings of a case: one for every step, or the engine's choice between
// its step settings and, while a heavy body hangs from chains alone, its hanging ones.
struct Steps {
    StepSettings step, hanging;
};

// `steps`: the given settings; nullopt: the engine's defaults.
void PrepareWorld(std::optional<Steps> steps) {
    Physics2D::ResetDefaults();
    for (int l = 0; l < 32; ++l) Physics2D::IgnoreLayerCollision(kLayer, l);
    Physics2D::SetAllowSleeping(false);
    if (steps) {
        Physics2D::SetStepSettings(steps->step);
        Physics2D::SetHangingStepSettings(steps->hanging);
    }
}

std::string StepName(StepSettings s);

// The settings in force after PrepareWorld.
std::string StepsName() {
    if (Physics2D::stepSettings() == Physics2D::hangingStepSettings()) return StepName(Physics2D::stepSettings());
    return StepName(Physics2D::stepSettings()) + "+" + StepName(Physics2D::hangingStepSettings());
}

std::string StepName(StepSettings s) {
    return std::to_string(s.subSteps) + "x" + std::to_string(s.velocityIterations) + "/" + std::to_string(s.positionIterations);
}

// ------------------------------------------------------------ Google Benchmark

constexpr float kSpacings[] = {0, 0.2f, 0.22f};
const char* const kSpacingNames[] = {"taut", "slack", "slack 1.5 m"};

void BM_RopeStep(benchmark::State& state) {
    int ropes = static_cast<int>(state.range(0));
    int spacing = static_cast<int>(state.range(1));
    bool plain = state.range(2) != 0;
    // Plain 1 x 8/3, or the game's ropes: the settings data/settings.json ships (2 x 4/2,
    // hanging step 4 x 8/3) and each rope's last link tethered to its anchor.
    Steps step = plain ? Steps{{1, 8, 3}, {1, 8, 3}} : Steps{{2, 4, 2}, {4, 8, 3}};
    PrepareWorld(step);
    SceneOptions o;
    o.spacing = kSpacings[spacing];
    if (!plain) o.tethers = kLinks;
    {
        Scene scene;
        Scene::SetActive(&scene);
        PhysicsWorld& world = PhysicsWorld::Of(scene);
        std::vector<Group> gs = BuildScene(scene, ropes, o);
        for (int i = 0; i < 600; ++i) world.FixedStep(kDt);  // 10 s to settle
        Figures settled = Measure(gs, o.distance);
        for (auto _ : state) world.FixedStep(kDt);
        Figures end = Measure(gs, o.distance);
        state.counters["sag_mm"] = settled.excessSag * 1000.0;
        state.counters["gap_mm"] = end.maxGap * 1000.0;
        state.counters["torn"] = end.maxGap > kTearGap;
        state.SetLabel(std::string(kSpacingNames[spacing]) + ", " + (plain ? "plain " : "game, tethered, ") + StepsName());
        scene.Clear();
        Scene::SetActive(nullptr);
    }
    Physics2D::ResetDefaults();
}

BENCHMARK(BM_RopeStep)
    ->ArgNames({"ropes", "spacing", "plain"})
    ->ArgsProduct({{4, 16}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------ one case, as the peers run

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// "engine", "SxV/P" (every step) or "SxV/P+SxV/P" (step, hanging step).
bool ParseStep(const std::string& s, std::optional<Steps>& out) {
    if (s == "engine") {
        out.reset();
        return true;
    }
    int n = 0, v = 0, p = 0, hn = 0, hv = 0, hp = 0;
    int got = std::sscanf(s.c_str(), "%dx%d/%d+%dx%d/%d", &n, &v, &p, &hn, &hv, &hp);
    if ((got != 3 && got != 6) || n < 1 || v < 1 || p < 0) return false;
    StepSettings a{n, v, p};
    StepSettings b = got == 6 ? StepSettings{hn, hv, hp} : a;
    if (b.subSteps < 1 || b.velocityIterations < 1 || b.positionIterations < 0) return false;
    out = Steps{a, b};
    return true;
}

// One candy on one rope of 26 links (spacing 0.2) from an anchor 5.2 m above
// the rest point, released with the rope straight 30 degrees out. The period is
// timed over the first full swings (upward crossings of the anchor's vertical)
// against the rigid compound pendulum of the same masses.
int RunSwing(std::optional<Steps> step, const SceneOptions& o) {
    float candyDensity = o.candyDensity;
    PrepareWorld(step);
    Scene scene;
    Scene::SetActive(&scene);
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    const float s = 0.2f, length = s * kLinks, angle = 30 * kDeg2Rad;
    Vec2 a{0, kAnchorY};
    Vec2 dir{std::sin(angle), -std::cos(angle)};
    GameObject* candy = Ball(scene, "candy", a + dir * length, 0.3f, candyDensity);
    GameObject* anchor = scene.CreateObject("anchor");
    anchor->transform()->SetPosition(a);
    anchor->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
    GameObject* prev = anchor;
    Vec2 prevAt = a;
    std::vector<HingeJoint2D*> hinges;
    for (int k = 0; k < kLinks; ++k) {
        Vec2 m = a + dir * ((k + 0.5f) * s), h = a + dir * (k * s);
        GameObject* link = Ball(scene, "chain", m, 0.05f, 1);
        hinges.push_back(Hinge(link, prev->GetComponent<Rigidbody2D>(), h - m, h - prevAt));
        if (o.tethers > 0 && ((k + 1) % o.tethers == 0 || k == kLinks - 1))
            Tether(link, anchor->GetComponent<Rigidbody2D>(), (k + 0.5f) * s);
        prev = link;
        prevAt = m;
    }
    Vec2 end = a + dir * length;
    hinges.push_back(Hinge(prev, candy->GetComponent<Rigidbody2D>(), end - prevAt, Vec2{}));
    if (o.distance) {  // the candy's cap, as a level's rope has it: chain length + 0.15
        auto* dj = candy->AddComponent<DistanceJoint2D>();
        dj->connectedBody = anchor->GetComponent<Rigidbody2D>();
        dj->autoConfigureDistance = false;
        dj->maxDistanceOnly = true;
        dj->distance = length + kCapExtra;
    }

    // Rigid compound pendulum about the anchor: T = 2 pi sqrt(I / (m g d)).
    double mLink = kPiD * 0.05 * 0.05, mCandy = kPiD * 0.3 * 0.3 * candyDensity;
    double inertia = mCandy * (length * length + 0.5 * 0.3 * 0.3), moment = mCandy * length;
    for (int k = 0; k < kLinks; ++k) {
        double r = (k + 0.5) * s;
        inertia += mLink * (r * r + 0.5 * 0.05 * 0.05);
        moment += mLink * r;
    }
    double small = 2 * kPiD * std::sqrt(inertia / (moment * 9.81));
    // Finite amplitude: T = T0 (1 + a^2/16 + 11 a^4/3072).
    double ideal = small * (1 + angle * angle / 16 + 11 * std::pow(angle, 4) / 3072);

    std::vector<double> crossings;
    double lastX = candy->transform()->position().x - a.x, maxGap = 0, t = 0;
    for (int i = 0; i < 60 * 40 && crossings.size() < 6; ++i) {
        world.FixedStep(kDt);
        t += kDt;
        double x = candy->transform()->position().x - a.x;
        if (lastX < 0 && x >= 0) crossings.push_back(t - kDt * x / (x - lastX));  // upward crossing, interpolated
        lastX = x;
        for (HingeJoint2D* h : hinges) maxGap = std::max(maxGap, double(Vec2::Distance(h->worldAnchor(), h->worldConnectedAnchor())));
    }
    double period = crossings.size() >= 2 ? (crossings.back() - crossings.front()) / double(crossings.size() - 1) : 0;
    std::printf("step=%s\nswing_period_s=%.4f\npendulum_period_s=%.4f\nperiod_error_pct=%.2f\nswings=%zu\nmax_gap_mm=%.3f\n",
                StepsName().c_str(), period, ideal, period > 0 ? (period / ideal - 1) * 100 : 0.0,
                crossings.empty() ? 0 : crossings.size() - 1, maxGap * 1000);
    scene.Clear();
    Scene::SetActive(nullptr);
    Physics2D::ResetDefaults();
    return period > 0 ? 0 : 1;
}

int RunCase(int argc, char** argv) {
    SceneOptions o;
    std::optional<Steps> step = Steps{{1, 8, 3}, {1, 8, 3}};
    bool swing = false;
    for (int i = 2; i < argc; ++i) {
        std::string k = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (k == "--spacing") {
            std::string v = next();
            o.spacing = v == "auto" ? 0 : std::strtof(v.c_str(), nullptr);
            if (v != "auto" && o.spacing * kLinks < 4.3f) {
                std::fprintf(stderr, "bench_rope_scene: --spacing needs auto or at least 0.165 (26 links span the anchors)\n");
                return 64;
            }
        } else if (k == "--step") {
            if (!ParseStep(next(), step)) {
                std::fprintf(stderr, "bench_rope_scene: --step needs engine, SUBSxVEL/POS (e.g. 2x4/2) or that and the hanging step (2x4/2+4x8/3)\n");
                return 64;
            }
        } else if (k == "--no-distance") {
            o.distance = false;
        } else if (k == "--candy-density") {
            o.candyDensity = std::strtof(next().c_str(), nullptr);
            if (!(o.candyDensity > 0)) {
                std::fprintf(stderr, "bench_rope_scene: --candy-density needs a positive number\n");
                return 64;
            }
        } else if (k == "--tethers") {
            o.tethers = std::atoi(next().c_str());
        } else if (k == "--swing") {
            swing = true;
        } else {
            std::fprintf(stderr, "bench_rope_scene: unknown option %s\n", k.c_str());
            return 64;
        }
    }
    if (swing) return RunSwing(step, o);
    int ropes = EnvInt("ROPE_BENCH_ROPES", 4), warmup = EnvInt("ROPE_BENCH_WARMUP", 600),
        steps = std::max(1, EnvInt("ROPE_BENCH_STEPS", 6000));
    if (ropes < 4 || ropes % 4) {
        std::fprintf(stderr, "bench_rope_scene: ROPE_BENCH_ROPES must be a multiple of 4\n");
        return 64;
    }
    PrepareWorld(step);
    Scene scene;
    Scene::SetActive(&scene);
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    std::vector<Group> gs = BuildScene(scene, ropes, o);
    double peakSag = -std::numeric_limits<double>::infinity(), peakGap = 0;
    for (int i = 0; i < warmup; ++i) {
        world.FixedStep(kDt);
        Figures f = Measure(gs, o.distance);
        peakSag = std::max(peakSag, f.excessSag);
        peakGap = std::max(peakGap, f.maxGap);
    }
    Figures settled = Measure(gs, o.distance);
    int hanging = 0;
    bool differ = !(Physics2D::hangingStepSettings() == Physics2D::stepSettings());
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        world.FixedStep(kDt);
        hanging += differ && world.lastStepSettings() == Physics2D::hangingStepSettings();
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / steps;
    Figures end = Measure(gs, o.distance);
    std::printf("hanging_steps_pct=%.1f\n", 100.0 * hanging / steps);
    std::printf("step=%s\nropes=%d\nus_per_step=%.2f\nexcess_sag_mm=%.3f\npeak_excess_sag_mm=%.3f\n", StepsName().c_str(),
                ropes, us, settled.excessSag * 1000, peakSag * 1000);
    std::printf("warmup_peak_gap_mm=%.3f\nmax_gap_mm=%.3f\ndist_over_mm=%.3f\ntorn=%d\n", peakGap * 1000,
                end.maxGap * 1000, o.distance ? end.distOver * 1000 : 0.0, end.maxGap > kTearGap ? 1 : 0);
    scene.Clear();
    Scene::SetActive(nullptr);
    Physics2D::ResetDefaults();
    return 0;
}

}  // namespace
}  // namespace snip

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--case") == 0) return snip::RunCase(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
