#include "levelcheck/LevelCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>

#include "levelcheck/CutLines.h"
#include "levelcheck/ObjectLint.h"
#include "play/MainController.h"

namespace snip::check {
namespace {

namespace fs = std::filesystem;
using Mode = LevelRun::Mode;

// How far the window search reaches each way, frames (0.5 s).
constexpr int kWindowReach = 30;
// Swipe ends move this far (world units); swipes replay at these speeds (units/s).
constexpr float kEndMove = 0.2f;
constexpr double kSlowSwipe = 5.0, kFastSwipe = 20.0;
// Human pace: seconds to read the level before the first action, and per action.
constexpr double kReadTime = 3.0, kActionTime = 1.0;
// The first level whose every-rope-at-once run must not give three stars.
constexpr int kFirstCleverLevel = 4;

std::string Fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string Secs(double s) { return Fmt("%.2f s", s); }

// The counters of one level's check: runs go through here so that every run's
// hangs and errors become findings once each.
struct Runner {
    const LevelEntry& level;
    const CheckConfig& config;
    LevelReport& report;
    LevelLayout layout;
    std::set<std::string> seen;  // findings already reported
    int floor = 4;               // fewest stars of a winning run

    RunResult Run(const InputScript& script, Mode mode, const std::string& what, SimOptions opt = {}) {
        opt.mode = mode;
        opt.seed = config.seed;
        opt.maxFrames = std::max(opt.maxFrames, int((script.EndTime() + 8) * 60));
        RunResult r = LevelSim::Run(level.id, script, opt);
        report.frames += r.frames;
        if (r.hung)
            Fail("a run does not end (" + what + "): the candy hangs from no rope " + Secs(opt.endWithin) +
                 " after the last action and the level still runs");
        for (auto& e : r.errors) Fail("error in a run (" + what + "): " + e);
        if (r.won()) floor = std::min(floor, r.stars);
        return r;
    }
    void Fail(const std::string& f) {
        if (seen.insert(f).second) report.failures.push_back(f);
    }
};

std::optional<InputScript> LoadScript(const std::string& path, std::string& error) {
    if (!fs::exists(path)) return std::nullopt;
    try {
        InputScript s = InputScript::Load(path);
        // A level run has no scene to wait for: everything behind an `after` line would never play.
        if (!s.cues().empty()) {
            error = path + ":" + std::to_string(s.cues()[0].line) +
                    ": a level's script counts from the level's start and has no \"after\" line";
            return std::nullopt;
        }
        return s;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::vector<size_t> ActionIndexes(const InputScript& s) {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.gestures().size(); ++i)
        if (s.gestures()[i].kind != Gesture::Kind::Key) out.push_back(i);
    return out;
}

// Finds how many frames gesture `index` may move in direction `sign` with the run
// still a 3-star win: gallops out 1, 2, 4, ... frames to the first failure (or the
// reach), then bisects between the last pass and the first failure.
int WindowFrames(Runner& run, const InputScript& s, size_t index, int sign) {
    auto passes = [&](int k) {
        double dt = sign * k * kFrame;
        if (s.gestures()[index].start + dt < -1e-9) return false;
        return run.Run(ShiftGesture(s, index, dt), Mode::Normal, "action moved").ThreeStarWin();
    };
    int good = 0, bad = -1;
    for (int k = 1;; k = std::min(k * 2, kWindowReach)) {
        if (passes(k)) {
            good = k;
            if (k == kWindowReach) return kWindowReach;
        } else {
            bad = k;
            break;
        }
    }
    while (bad - good > 1) {
        int mid = (good + bad) / 2;
        (passes(mid) ? good : bad) = mid;
    }
    return good;
}

// The script with one end of swipe `index` moved by `d`.
InputScript MoveEnd(const InputScript& s, size_t index, bool end, Vec2 d) {
    InputScript out;
    for (size_t i = 0; i < s.gestures().size(); ++i) {
        Gesture g = s.gestures()[i];
        if (i == index) {
            Vec2& p = end ? g.to : g.from;
            p = {p.x + d.x, p.y + d.y};
        }
        out.Add(g);
    }
    return out;
}


std::string LabelOf(const LevelId& id) { return id.bonus ? "bonus" : Fmt("%03.0f", id.number); }

}  // namespace

// --- Script edits ---------------------------------------------------------------------

InputScript ShiftGesture(const InputScript& s, size_t index, double dt) {
    InputScript out;
    for (size_t i = 0; i < s.gestures().size(); ++i) {
        Gesture g = s.gestures()[i];
        if (i == index) g.start = std::max(0.0, g.start + dt);
        out.Add(g);
    }
    return out;
}

InputScript ShiftAll(const InputScript& s, double dt) {
    InputScript out;
    for (Gesture g : s.gestures()) {
        g.start = std::max(0.0, g.start + dt);
        out.Add(g);
    }
    return out;
}

// The human-paced replay: the first action after the reading time, and no two
// actions closer than a person makes them; the level's own waits stay as written.
// A level with lightning bands is waited through whole cycles of them (a person
// waits for the same phase again), so the shift is the smallest one past the
// reading time that every band's period divides. Returns the shifted script and
// the seconds a person needs beyond it.
std::pair<InputScript, double> HumanPaced(const InputScript& s, const std::vector<float>& periods) {
    auto idx = ActionIndexes(s);
    if (idx.empty()) return {s, 0.0};
    double first = s.gestures()[idx[0]].start;
    double extra = 0;
    for (size_t k = 1; k < idx.size(); ++k)
        extra += std::max(0.0, kActionTime - (s.gestures()[idx[k]].start - s.gestures()[idx[k - 1]].start));
    double shift = std::max(0.0, kReadTime - first);
    if (shift > 0 && !periods.empty()) {
        auto fits = [&](double t) {
            for (float p : periods) {
                double k = std::round(t / p);
                if (p > 0 && std::fabs(t - k * p) > 1e-3) return false;
            }
            return true;
        };
        // Whole cycles of the first band, up to a minute.
        for (double t = periods[0]; t <= 60; t += periods[0])
            if (t >= shift && fits(t)) {
                shift = t;
                break;
            }
    }
    return {ShiftAll(s, shift), extra};
}

InputScript SwipesAtSpeed(const InputScript& s, double speed) {
    InputScript out;
    for (Gesture g : s.gestures()) {
        if (g.kind == Gesture::Kind::Swipe && !g.screen) {
            double len = std::hypot(g.to.x - g.from.x, g.to.y - g.from.y);
            g.duration = std::max(kFrame, len / speed);
        }
        out.Add(g);
    }
    return out;
}

// --- The level set ----------------------------------------------------------------------

std::vector<LevelEntry> FindLevels(const std::string& dir) {
    std::vector<LevelEntry> out;
    std::error_code ec;
    static const std::regex numbered("([0-9]{3})\\.json");
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        std::string name = e.path().filename().string();
        if (std::regex_match(name, m, numbered)) out.push_back({{std::stoi(m[1]), false, dir}, e.path().string()});
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.id.number < b.id.number; });
    if (fs::exists(dir + "/bonus.json", ec)) {
        // Played in place of level 1 with 30 stars in hand: the countdown of page 1, as
        // the plan asks of it, and a level object every level set has.
        out.push_back({{1, true, dir}, dir + "/bonus.json"});
    }
    return out;
}

double Countdown(const LevelId& id) { return id.bonus ? 30.0 : MainController::TimeLimit(id.number); }

double RequiredWindow(const LevelId& id) { return id.bonus || id.number <= 40 ? 0.15 : 0.10; }

std::string SolutionPath(const std::string& dir, const LevelId& id, const std::string& suffix) {
    return dir + "/" + LabelOf(id) + suffix + ".txt";
}

// --- One level --------------------------------------------------------------------------

LevelReport CheckLevel(const LevelEntry& level, const CheckConfig& config, const InputScript* given) {
    auto wallStart = std::chrono::steady_clock::now();
    LevelReport report;
    report.id = level.id;
    Runner run{level, config, report, {}, {}, 4};

    // 1. Lint.
    std::string error;
    auto layout = ReadLevel(level.file, error);
    if (!layout) {
        report.failures.push_back(error);
        return report;
    }
    run.layout = *layout;
    report.name = layout->name;
    report.rubiesInLevel = static_cast<int>(layout->rubies.size());
    if (!level.id.bonus && layout->number != level.id.number)
        run.Fail("the file says level " + std::to_string(layout->number) + ", its name " + std::to_string(level.id.number));
    for (auto& f : Lint(*layout)) run.Fail(f);
    const LevelObjectsInfo objects = LevelSim::Objects(level.id);
    for (auto& f : LintObjects(*layout, objects)) run.Fail(f);
    std::vector<float> bandPeriods;
    for (const LightningInfo& l : objects.lightnings)
        if (l.period > 0) bandPeriods.push_back(l.period);

    const double countdown = Countdown(level.id);
    const int idleFrames = int((countdown + 5) * 60);

    // 2. Doing nothing does not win, in either mode; in time mode the countdown ends it.
    InputScript none;
    for (Mode mode : {Mode::Normal, Mode::Time}) {
        SimOptions opt;
        opt.maxFrames = idleFrames;
        RunResult idle = run.Run(none, mode, "idle", opt);
        if (idle.won()) run.Fail(std::string("doing nothing wins (") + (mode == Mode::Time ? "time" : "normal") + " mode)");
        if (mode == Mode::Time && idle.outcome != RunResult::Outcome::Lost)
            run.Fail("the countdown does not end an idle time-mode run");
    }
    auto links = LevelSim::Links(level.id, 0.0);
    auto ropes = RopeNames(links);
    if (level.id.bonus || level.id.number >= kFirstCleverLevel) {
        // Every rope cut in the first second, in every order: never three stars.
        std::vector<size_t> order(ropes.size());
        std::iota(order.begin(), order.end(), 0);
        int tried = 0;
        do {
            InputScript quick;
            double step = 0.8 / std::max<size_t>(1, ropes.size());
            for (size_t k = 0; k < order.size(); ++k)
                if (auto g = CutSwipe(links, ropes[order[k]], DefaultCutLink(links, ropes[order[k]]), 0.1 + step * k,
                                      0.6, 15.0))
                    quick.Add(*g);
            RunResult r = run.Run(quick, Mode::Normal, "every rope in the first second");
            if (r.ThreeStarWin()) {
                std::string o;
                for (size_t k : order) o += (o.empty() ? "" : ", ") + ropes[k];
                run.Fail("cutting every rope in the first second gives 3 stars (" + o + ")");
            }
        } while (++tried < 24 && std::next_permutation(order.begin(), order.end()));
    }

    // 3. The 3-star script wins in both modes, by half the countdown; a person by 80 percent.
    std::string path = SolutionPath(config.solutionsDir, level.id);
    auto script = given ? std::optional<InputScript>(*given) : LoadScript(path, error);
    if (!script) {
        run.Fail(error.empty() ? "no 3-star script " + path + " (levelcheck --solve " + level.id.Label() + ")" : error);
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return report;
    }
    for (auto& f : LintSwitchPresses(objects, *script, "3-star script")) run.Fail(f);
    SimOptions full;
    full.stopAtComplete = false;
    full.recordLog = true;
    RunResult base = run.Run(*script, Mode::Normal, "3-star script", full);
    report.stars = base.stars;
    report.winSeconds = base.completeTime;
    if (!base.won())
        run.Fail("the 3-star script does not win in normal mode" +
                 std::string(base.outcome == RunResult::Outcome::Lost ? " (lost at " + Secs(base.lostTime) + ")" : ""));
    else if (base.stars != 3)
        run.Fail("the 3-star script wins with " + std::to_string(base.stars) + " stars in normal mode");
    if (base.won() && base.completeTime > countdown / 2)
        run.Fail("the 3-star script reaches the mouth at " + Secs(base.completeTime) + ", after half the countdown (" +
                 Secs(countdown / 2) + ")");
    RunResult timed = run.Run(*script, Mode::Time, "3-star script, time mode", full);
    if (!timed.ThreeStarWin())
        run.Fail("the 3-star script does not win with 3 stars in time mode (" + std::to_string(timed.stars) + " stars)");
    auto [human, extra] = HumanPaced(*script, bandPeriods);
    RunResult paced = run.Run(human, Mode::Time, "human-paced");
    if (!paced.won())
        run.Fail("the human-paced replay (first action at " + Secs(kReadTime) + ") does not win");
    else if (paced.completeTime + extra > countdown * 0.8)
        run.Fail("a human-paced run reaches the mouth at about " + Secs(paced.completeTime + extra) +
                 ", after 80 percent of the countdown (" + Secs(countdown * 0.8) + ")");

    // 7. Same input, same result.
    RunResult again = run.Run(*script, Mode::Normal, "replay", full);
    if (again.log != base.log) run.Fail("two replays of the 3-star script give different event logs");

    // 4. No star or ruby out of reach: the 3-star script and the ruby scripts, all winning.
    std::set<std::string> rubies(base.rubiesTaken.begin(), base.rubiesTaken.end());
    if (!base.won()) rubies.clear();
    for (int k = 1;; ++k) {
        std::string rp = SolutionPath(config.solutionsDir, level.id, k == 1 ? ".ruby" : ".ruby" + std::to_string(k));
        std::string rubyError;
        auto rs = LoadScript(rp, rubyError);
        if (!rs) {
            if (!rubyError.empty()) run.Fail(rubyError);
            break;
        }
        for (auto& f : LintSwitchPresses(objects, *rs, fs::path(rp).filename().string())) run.Fail(f);
        RunResult rr = run.Run(*rs, Mode::Normal, "ruby script");
        if (!rr.won())
            run.Fail(fs::path(rp).filename().string() + " does not win: a ruby only taken in losing runs");
        else
            rubies.insert(rr.rubiesTaken.begin(), rr.rubiesTaken.end());
    }
    report.rubies = static_cast<int>(rubies.size());
    if (report.rubies < report.rubiesInLevel)
        run.Fail(std::to_string(report.rubiesInLevel - report.rubies) +
                 " ruby(s) taken by no winning script (add " + LabelOf(level.id) + ".ruby.txt)");

    // 5. Windows, not pixels (only for a script that works as stored).
    if (base.ThreeStarWin()) {
        const double need = RequiredWindow(level.id);
        auto actions = ActionIndexes(*script);
        for (size_t a = 0; a < actions.size(); ++a) {
            Window w;
            w.action = static_cast<int>(a + 1);
            w.early = WindowFrames(run, *script, actions[a], -1) * kFrame;
            w.late = WindowFrames(run, *script, actions[a], +1) * kFrame;
            report.windows.push_back(w);
            if (w.early + 1e-9 < need || w.late + 1e-9 < need)
                run.Fail("action " + std::to_string(a + 1) + " works from " + Fmt("-%.2f", w.early) + " to " +
                         Fmt("+%.2f s", w.late) + ": less than ±" + Fmt("%.2f s", need));
        }
        // Swipe ends moved by 0.2 units each way.
        for (size_t a = 0; a < actions.size(); ++a) {
            const Gesture& g = script->gestures()[actions[a]];
            if (g.kind != Gesture::Kind::Swipe || g.screen) continue;
            for (bool end : {false, true})
                for (Vec2 d : {Vec2{kEndMove, 0}, Vec2{-kEndMove, 0}, Vec2{0, kEndMove}, Vec2{0, -kEndMove}}) {
                    RunResult r = run.Run(MoveEnd(*script, actions[a], end, d), Mode::Normal, "swipe end moved");
                    if (!r.ThreeStarWin())
                        run.Fail("swipe " + std::to_string(a + 1) + " fails with its " + (end ? "end" : "start") +
                                 " moved by (" + Fmt("%.1f", d.x) + ", " + Fmt("%.1f", d.y) + ")");
                }
        }
        // Swipes replayed slow and fast cut the same ropes.
        for (double speed : {kSlowSwipe, kFastSwipe}) {
            RunResult r = run.Run(SwipesAtSpeed(*script, speed), Mode::Normal, "swipe speed");
            // The same ropes, whatever the order one stroke meets them in.
            auto a = r.cuts, b = base.cuts;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            if (a != b) {
                std::string got;
                for (auto& c : r.cuts) got += (got.empty() ? "" : ", ") + c;
                run.Fail("swipes at " + Fmt("%.0f", speed) + " units/s cut [" + got + "], not the ropes the script cuts");
            }
        }
    }
    report.floorStars = run.floor <= 3 ? run.floor : 0;
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return report;
}

// --- Totals -----------------------------------------------------------------------------

std::vector<std::string> CheckTotals(const std::vector<LevelReport>& reports, std::vector<std::string>& notes) {
    std::vector<std::string> f;
    // Star gates: the first level of pages 2 to 5 needs 10, 20, 30, 40 normal-mode stars.
    std::map<int, const LevelReport*> byNumber;
    for (auto& r : reports)
        if (!r.id.bonus) byNumber[r.id.number] = &r;
    for (int page = 1; page <= 4; ++page) {
        int gateLevel = page * 20 + 1, need = page * 10;
        int have = 0, best = 0, present = 0;
        for (int n = 1; n < gateLevel; ++n)
            if (auto it = byNumber.find(n); it != byNumber.end()) {
                ++present;
                have += it->second->floorStars;
                best += it->second->stars;
            }
        if (present < gateLevel - 1) {
            // Levels are authored out of order: a gate is judged once every level before it exists.
            notes.push_back("gate before level " + std::to_string(gateLevel) + " (" + std::to_string(need) +
                                " stars): " + std::to_string(present) + " of " + std::to_string(gateLevel - 1) +
                                " levels so far, " + std::to_string(best) + " stars at most");
            continue;
        }
        if (have < need)
            f.push_back("the 1-star runs of levels 1-" + std::to_string(gateLevel - 1) + " give " + std::to_string(have) +
                        " stars: the gate before level " + std::to_string(gateLevel) + " asks " + std::to_string(need));
        else
            notes.push_back("gate before level " + std::to_string(gateLevel) + " reachable on 1-star runs (" +
                            std::to_string(have) + " of " + std::to_string(need) + ")");
    }
    // Rubies: 6 to 8 a page.
    for (int page = 0; page < 5; ++page) {
        int present = 0, rubies = 0;
        for (int n = page * 20 + 1; n <= page * 20 + 20; ++n)
            if (auto it = byNumber.find(n); it != byNumber.end()) {
                ++present;
                rubies += it->second->rubiesInLevel;
            }
        if (present == 0) continue;
        if (present < 20) {
            notes.push_back("page " + std::to_string(page + 1) + ": " + std::to_string(present) + " of 20 levels, " +
                            std::to_string(rubies) + " rubies so far (6 to 8 when full)");
            continue;
        }
        if (rubies < 6 || rubies > 8)
            f.push_back("page " + std::to_string(page + 1) + " has " + std::to_string(rubies) + " rubies, not 6 to 8");
    }
    return f;
}

// --- Output -----------------------------------------------------------------------------

std::string FormatTable(const std::vector<LevelReport>& reports, const std::vector<std::string>& totals,
                        const std::vector<std::string>& totalNotes) {
    std::ostringstream o;
    char line[256];
    std::snprintf(line, sizeof line, "%-6s %-14s %5s %16s %7s %7s  %s\n", "level", "name", "stars", "narrowest window",
                  "win s", "rubies", "findings");
    o << line;
    for (auto& r : reports) {
        std::string narrow = "-";
        double best = 1e9;
        for (auto& w : r.windows)
            for (auto [v, sign] : {std::pair{w.early, '-'}, std::pair{w.late, '+'}})
                if (v < best) {
                    best = v;
                    narrow = std::string(1, sign) + Fmt("%.2f", v) + " (act " + std::to_string(w.action) + ")";
                }
        std::string rub = std::to_string(r.rubies) + "/" + std::to_string(r.rubiesInLevel);
        std::string win = r.winSeconds >= 0 ? Fmt("%.2f", r.winSeconds) : "-";
        std::string findings = r.ok() ? "ok" : r.failures.front();
        std::snprintf(line, sizeof line, "%-6s %-14.14s %5d %16s %7s %7s  %s\n", r.id.Label().c_str(), r.name.c_str(),
                      r.stars, narrow.c_str(), win.c_str(), rub.c_str(), findings.c_str());
        o << line;
        for (size_t k = 1; k < r.failures.size(); ++k) o << std::string(68, ' ') << r.failures[k] << "\n";
    }
    for (auto& n : totalNotes) o << "note: " << n << "\n";
    for (auto& t : totals) o << "FAIL: " << t << "\n";
    return o.str();
}

// --- Reports as JSON (they cross the worker pipe) ------------------------------------------

nlohmann::json LevelReport::ToJson() const {
    nlohmann::json w = nlohmann::json::array();
    for (auto& x : windows) w.push_back({x.action, x.early, x.late});
    return {{"number", id.number}, {"bonus", id.bonus}, {"name", name}, {"stars", stars}, {"win", winSeconds},
            {"rubies", rubies}, {"rubiesInLevel", rubiesInLevel}, {"floor", floorStars}, {"windows", w},
            {"failures", failures}, {"notes", notes}, {"frames", frames}, {"seconds", seconds}};
}

LevelReport LevelReport::FromJson(const nlohmann::json& j) {
    LevelReport r;
    r.id = {j.at("number").get<int>(), j.at("bonus").get<bool>(), {}};
    r.name = j.at("name");
    r.stars = j.at("stars");
    r.winSeconds = j.at("win");
    r.rubies = j.at("rubies");
    r.rubiesInLevel = j.at("rubiesInLevel");
    r.floorStars = j.at("floor");
    for (auto& x : j.at("windows")) r.windows.push_back({x[0].get<int>(), x[1].get<double>(), x[2].get<double>()});
    r.failures = j.at("failures").get<std::vector<std::string>>();
    r.notes = j.at("notes").get<std::vector<std::string>>();
    r.frames = j.at("frames");
    r.seconds = j.at("seconds");
    return r;
}

}  // namespace snip::check
