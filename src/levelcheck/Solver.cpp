/*
 * Turns a seed into timed cut and tap plans, plays them through LevelSim and keeps the one that
 * ranks best on the level check and on timing margin. Solve draws the plans, has ScoreAll rate
 * them in batches, steps the times of the leading ones until they win three stars, then lets
 * Centre even out the margins and CheckLevel judge the outcome. A plan stays a list of actions
 * throughout; ToScript makes gestures from it when a run or the final text needs them. Context
 * carries what these steps share: the poses, the rope and tap lists that actions index, and the
 * run counters.
 */
#include "levelcheck/Solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <ostream>
#include <random>
#include <sstream>

#include "engine/app/Application.h"
#include "levelcheck/CutLines.h"
#include "levelcheck/Workers.h"

namespace snip::check {
namespace {

// Rounds of the local search per step size.
constexpr int kMaxRounds = 12;
// Plan times: the first cut, and the gaps after it (two actions 0.35 s apart or more).
constexpr double kFirstMin = 0.5, kFirstMax = 3.5, kGapMin = 0.35, kGapMax = 2.5;
// The centring scan: every 2 frames out to 0.5 s each way.
constexpr int kScanStep = 2, kScanReach = 30;

// One cut or tap. The flag decides whether target indexes Context::ropes or Context::taps, so a
// plan makes sense only with the Context it was drawn for; link is used by cuts alone.
struct Action {
    bool tap = false;
    int target = 0;  // rope index, or tap target index
    int link = 1;
    double at = 0;
};
using Plan = std::vector<Action>;

// The defaults lie far below what Score gives, so a run that sent back no readable numbers sorts
// last and does not count as three stars.
struct Eval {
    double score = -1e9;
    bool threeStar = false;
    double win = -1;
    bool hung = false;
};

// Lives for one Solve call and holds level and config by reference, so both must outlive it.
struct Context {
    const LevelEntry& level;
    const CheckConfig& config;
    LevelLayout layout;
    std::vector<LinkPose> links;
    std::vector<std::string> ropes;
    std::vector<Vec2> taps;
    int runs = 0, hung = 0;
};

// A cut for which CutSwipe yields no swipe is left out, so the script may hold fewer gestures than
// the plan has actions.
InputScript ToScript(const Context& c, const Plan& p) {
    InputScript s;
    for (auto& a : p) {
        if (a.tap) {
            Gesture g;
            g.kind = Gesture::Kind::Tap;
            g.start = a.at;
            g.from = g.to = c.taps[a.target];
            s.Add(g);
        } else if (auto g = CutSwipe(c.links, c.ropes[a.target], a.link, a.at)) {
            s.Add(*g);
        }
    }
    return s;
}

Eval Score(const Context& c, const Plan& p) {
    SimOptions opt;
    opt.seed = c.config.seed;
    opt.trackTarget = true;
    opt.target = c.layout.Mouth();
    InputScript s = ToScript(c, p);
    // Six more seconds at 60 frames each follow the script's end: one that ends at 4 s may play (4
    // + 6) * 60 = 600 frames.
    opt.maxFrames = int((s.EndTime() + 6) * 60);
    RunResult r = LevelSim::Run(c.level.id, s, opt);
    Eval e;
    e.hung = r.hung;
    e.threeStar = r.ThreeStarWin() && r.errors.empty();
    e.win = r.completeTime;
    // Lexicographic in effect: three stars, then a win, then stars, then coming close.
    e.score = (e.threeStar ? 1000 - r.completeTime : 0) + (r.won() ? 100 : 0) + 20 * r.stars -
              std::min(10.0, r.minTargetDistance);
    return e;
}

// Workers return strings, so an Eval travels as text. Runs made in this process take the same
// route, so the rounding to nine digits does not depend on the number of jobs.
std::string Pack(const Eval& e) {
    char b[96];
    std::snprintf(b, sizeof b, "%.9g %d %.9g %d", e.score, e.threeStar ? 1 : 0, e.win, e.hung ? 1 : 0);
    return b;
}
Eval Unpack(const std::string& s) {
    Eval e;
    int three = 0, hung = 0;
    // The two flags are copied only when all four fields were read, so cut-off text cannot pass as
    // a three-star plan.
    if (std::sscanf(s.c_str(), "%lg %d %lg %d", &e.score, &three, &e.win, &hung) == 4) {
        e.threeStar = three != 0;
        e.hung = hung != 0;
    }
    return e;
}

// evals[i] belongs to plans[i], whichever worker finishes first. The counters are updated here,
// once the results are back, because a forked worker changes only its own copy of c.
std::vector<Eval> ScoreAll(Context& c, const std::vector<Plan>& plans) {
    auto out = RunParallel(static_cast<int>(plans.size()), c.config.jobs,
                           [&](int i) { return Pack(Score(c, plans[i])); });
    std::vector<Eval> evals;
    for (auto& s : out) {
        evals.push_back(Unpack(s));
        c.hung += evals.back().hung;
    }
    c.runs += static_cast<int>(plans.size());
    return evals;
}

// Actions with equal times keep their order. Such ties do arise, for instance when Solve clamps
// two early actions to 0.1 s.
void SortByTime(Plan& p) { std::stable_sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.at < b.at; }); }

// Cuts each rope once in shuffled order, and includes each tap target with even odds. The draws
// share one generator, so adding or moving a draw changes the later plans of the same seed.
Plan RandomPlan(const Context& c, std::mt19937& rng) {
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    std::vector<int> order(c.ropes.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    Plan p;
    double t = uni(kFirstMin, kFirstMax);
    for (int r : order) {
        Action a;
        a.target = r;
        // A link in the upper part of the rope: near the anchor it barely moves.
        int base = DefaultCutLink(c.links, c.ropes[r]);
        a.link = base + std::uniform_int_distribution<int>(0, 3)(rng);
        a.at = t;
        p.push_back(a);
        t += uni(kGapMin, kGapMax);
    }
    for (size_t k = 0; k < c.taps.size(); ++k)
        if (uni(0, 1) < 0.5) {
            Action a;
            a.tap = true;
            a.target = static_cast<int>(k);
            // By now t is one gap past the last cut, so a tap may fall before, between or shortly
            // after the cuts.
            a.at = uni(kFirstMin, t);
            p.push_back(a);
        }
    SortByTime(p);
    return p;
}

// Moves each action to the middle of the span of its times that keep three stars.
// Returns the narrowest half-span (seconds each way) after the moves.
double Centre(Context& c, Plan& plan) {
    double narrowest = 1e9;
    // Each action is scanned with the earlier ones already moved, so a later move can change an
    // earlier action's span. Solve therefore gets a different result from a second pass than from
    // one.
    for (size_t a = 0; a < plan.size(); ++a) {
        std::vector<Plan> shifted;
        std::vector<int> ks;
        for (int k = -kScanReach; k <= kScanReach; k += kScanStep) {
            Plan p = plan;
            p[a].at = plan[a].at + k * kFrame;
            // Skipped shifts make the scan lopsided for early actions, so ks records which shift
            // each result belongs to.
            if (p[a].at < 0.05) continue;
            shifted.push_back(p);
            ks.push_back(k);
        }
        auto evals = ScoreAll(c, shifted);
        size_t zero = std::find(ks.begin(), ks.end(), 0) - ks.begin();
        // The unshifted plan must itself win three stars; otherwise there is no span to grow from
        // and the action keeps its time.
        if (zero >= ks.size() || !evals[zero].threeStar) continue;
        // Grows outward from shift 0 and stops at the first failure each way, so another good span
        // further off is not joined on.
        size_t lo = zero, hi = zero;
        while (lo > 0 && evals[lo - 1].threeStar) --lo;
        while (hi + 1 < ks.size() && evals[hi + 1].threeStar) ++hi;
        // With three stars from -6 to +10 frames, the action moves by 2 frames and the half-span
        // is 16 / 2 = 8 frames.
        int mid = (ks[lo] + ks[hi]) / 2;
        plan[a].at += mid * kFrame;
        narrowest = std::min(narrowest, (ks[hi] - ks[lo]) / 2.0 * kFrame);
    }
    return narrowest;
}

std::string Format(const Context& c, const Plan& p) {
    std::ostringstream o;
    o << "# Level " << c.level.id.Label() << " \"" << c.layout.name << "\": found by levelcheck --solve "
      << c.level.id.Label() << " --seed " << c.config.seed << "\n";
    o << "coords world\n";
    char b[160];
    InputScript script = ToScript(c, p);
    for (auto& g : script.gestures()) {
        if (g.kind == Gesture::Kind::Swipe)
            std::snprintf(b, sizeof b, "at %.3f swipe %.2f %.2f to %.2f %.2f over %.3f\n", g.start, g.from.x, g.from.y,
                          g.to.x, g.to.y, g.duration);
        else if (g.kind == Gesture::Kind::Tap)
            std::snprintf(b, sizeof b, "at %.3f tap %.2f %.2f\n", g.start, g.from.x, g.from.y);
        else
            continue;  // the solver plans swipes and taps only
        o << b;
    }
    return o.str();
}

}  // namespace

SolveResult Solve(const LevelEntry& level, const CheckConfig& config, std::ostream& log, const SearchSize& size) {
    SolveResult result;
    std::string error;
    auto layout = ReadLevel(level.file, error);
    if (!layout) {
        log << error << "\n";
        return result;
    }
    Context c{level, config, *layout, LevelSim::Links(level.id), {}, {}};
    c.ropes = RopeNames(c.links);
    for (auto& pose : LevelSim::TapTargets(level.id)) c.taps.push_back(pose);
    if (c.ropes.empty() && c.taps.empty()) {
        log << "level " << level.id.Label() << ": nothing to cut or tap\n";
        return result;
    }
    std::mt19937 rng(config.seed);
    std::vector<Plan> plans;
    for (int i = 0; i < size.samples; ++i) plans.push_back(RandomPlan(c, rng));
    auto evals = ScoreAll(c, plans);
    std::vector<size_t> order(plans.size());
    std::iota(order.begin(), order.end(), 0);
    // Among equal scores the plan drawn first is tried first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return evals[a].score > evals[b].score; });
    log << "sampled " << size.samples << " plans: best score " << evals[order[0]].score << "\n";

    const double need = RequiredWindow(level.id);
    Plan best;
    double bestNarrow = -1, bestWin = -1;
    for (int k = 0; k < size.keep && k < int(order.size()); ++k) {
        Plan p = plans[order[k]];
        Eval e = evals[order[k]];
        // Local search on the times: each action earlier or later by a shrinking step.
        for (double step : {0.3, 0.15, 0.08, 0.04}) {
            for (int round = 0; round < kMaxRounds && !e.threeStar; ++round) {
                std::vector<Plan> next;
                for (size_t a = 0; a < p.size(); ++a)
                    for (int sign : {-1, 1}) {
                        Plan q = p;
                        q[a].at = std::max(0.1, q[a].at + sign * step);
                        SortByTime(q);
                        next.push_back(q);
                    }
                auto ev = ScoreAll(c, next);
                size_t bi = std::max_element(ev.begin(), ev.end(), [](auto& x, auto& y) { return x.score < y.score; }) -
                            ev.begin();
                if (ev[bi].score <= e.score) break;
                p = next[bi];
                e = ev[bi];
            }
            if (e.threeStar) break;
        }
        log << "candidate " << k + 1 << ": " << (e.threeStar ? "3 stars" : "no 3 stars") << " (score " << e.score << ")\n";
        if (!e.threeStar) continue;
        for (int pass = 0; pass < 2; ++pass) Centre(c, p);
        // Centre judged the actions one by one, so the plan with all its moves is played once more
        // before the full check.
        Eval check = Score(c, p);
        ++c.runs;
        if (!check.threeStar) continue;
        // The whole check on the candidate: windows, swipe ends and speeds, the human pace.
        InputScript script = ToScript(c, p);
        LevelReport rep = CheckLevel(level, config, &script);
        c.runs += 1;
        double narrowest = 1e9;
        for (auto& w : rep.windows) narrowest = std::min({narrowest, w.early, w.late});
        log << "  centred: won at " << check.win << " s, narrowest window ±" << narrowest << " s; "
            << (rep.ok() ? "passes the check" : rep.failures.front()) << "\n";
        // The 10 puts a passing candidate ahead of a failing one while windows stay under 10 s:
        // passing with 0.1 ranks 10.1, failing with 0.4 ranks 0.4.
        double rank = narrowest + (rep.ok() ? 10 : 0);
        if (rank > bestNarrow) {
            best = p;
            bestNarrow = rank;
            bestWin = check.win;
            result.narrowest = narrowest;
            result.passes = rep.ok();
        }
        // A passing candidate with a wide enough window ends the search early; the 1e-9 absorbs
        // rounding when the two are equal.
        if (rep.ok() && narrowest + 1e-9 >= need) break;
    }
    result.runs = c.runs;
    result.hung = c.hung;
    if (c.hung > 0)
        log << c.hung << " explored run(s) did not end within 3 s of the last action: the level lets the candy rest\n";
    // Still -1 when no candidate kept three stars through centring; the result then carries just
    // the counters.
    if (bestNarrow < 0) return result;
    // Actions after the candy is in the mouth do nothing: leave them out.
    std::erase_if(best, [&](const Action& a) { return a.at > bestWin; });
    result.found = true;
    result.script = Format(c, best);
    result.winSeconds = bestWin;
    return result;
}

}  // namespace snip::check
