// levelcheck: proves the level files before they ship, and finds 3-star scripts.
//   levelcheck [--jobs J] [LEVEL...]          check every level (or the named ones)
//   levelcheck --solve N [--seed S] [--jobs J] [--out FILE]
// Exits 0 when every check passed (or a solution was found and written).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/Paths.h"
#include "levelcheck/LevelCheck.h"
#include "levelcheck/LevelSim.h"
#include "levelcheck/Solver.h"
#include "levelcheck/Workers.h"

namespace {

// Printed by --help to stdout and by Fail to stderr. A new option needs a line here as well as a
// branch in main.
const char* kUsage =
    "usage: levelcheck [options] [LEVEL...]\n"
    "  (no options)           check every level file and the bonus stage; one row per level\n"
    "  LEVEL...               check only these levels (numbers, or \"bonus\")\n"
    "  --jobs J               check (or search) in J worker processes (default 1)\n"
    "  --solve N              search a 3-star script for level N (or \"bonus\") and write it\n"
    "  --seed S               seed of the runs and of the search (default 1)\n"
    "  --out FILE             where --solve writes (default: the solutions folder's NNN.txt)\n"
    "  --content DIR          the game's data folder (default: found as the game finds it)\n"
    "  --levels-dir DIR       level files (default CONTENT/levels)\n"
    "  --solutions-dir DIR    stored scripts (default CONTENT/solutions)\n"
    "  --trace N SCRIPT       play SCRIPT on level N and print the candy's place every 0.1 s\n"
    "  --links N              print where every chain link of level N hangs at the start\n"
    "  --json                 print the reports as JSON lines instead of the table\n"
    "  --help                 this text\n";

// Returns 64, the status for wrong usage, so that main can end with return Fail(...). The other
// failures use 1 for a check or search without success and 2 for content or files that cannot be
// used.
int Fail(const std::string& msg) {
    std::fprintf(stderr, "levelcheck: %s\n%s", msg.c_str(), kUsage);
    return 64;
}

// Leaves id untouched on failure. The bonus stage gets number 1 plus a flag, so code that compares
// ids must look at the flag as well, or it would take the stage for level 1.
bool ParseLevel(const std::string& s, snip::check::LevelId& id) {
    if (s == "bonus") {
        id = {1, true, {}};
        return true;
    }
    try {
        size_t used = 0;
        int n = std::stoi(s, &used);
        // stoi stops at the first character that does not belong to the number: "12x" gives 12
        // with used = 2 of 3 characters, and is refused here.
        if (used != s.size() || n < 1 || n > 100) return false;
        id = {n, false, {}};
        return true;
    } catch (const std::exception&) {
        // stoi throws for text without a number and for values beyond the range of int.
        return false;
    }
}

}  // namespace

// Reads the options into config and a few optional modes, loads the content, then runs one mode
// and returns its status. If several modes are given, --links goes before --trace and --trace
// before --solve; the level check runs when none is. Levels named without an option narrow the
// level check alone.
int main(int argc, char** argv) {
    using namespace snip::check;
    CheckConfig config;
    std::string levelsDir, solutionsDir, out;
    std::vector<LevelId> only;
    std::optional<LevelId> solve, trace;
    std::string tracePath;
    std::optional<LevelId> links;
    bool json = false;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the element and not to i, so k still names the option after value has moved i
        // on.
        const std::string& k = args[i];
        // Takes the next argument, whatever it looks like, and moves i past it so that the loop
        // does not read it as an option. False means the option was the last argument.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (k == "--help" || k == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (k == "--jobs") {
            // atoi gives 0 for text that is no number, so "--jobs abc" is refused by the same test
            // as "--jobs 0".
            if (!value(v) || (config.jobs = std::atoi(v.c_str())) < 1) return Fail("--jobs needs a number (1 or more)");
        } else if (k == "--seed") {
            if (!value(v)) return Fail("--seed needs a number");
            config.seed = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        } else if (k == "--solve") {
            LevelId id;
            if (!value(v) || !ParseLevel(v, id)) return Fail("--solve needs a level number or \"bonus\"");
            solve = id;
        } else if (k == "--out") {
            if (!value(out)) return Fail("--out needs a file");
        } else if (k == "--content") {
            if (!value(snip::Paths::content)) return Fail("--content needs a folder");
        } else if (k == "--levels-dir") {
            if (!value(levelsDir)) return Fail("--levels-dir needs a folder");
        } else if (k == "--solutions-dir") {
            if (!value(solutionsDir)) return Fail("--solutions-dir needs a folder");
        } else if (k == "--trace") {
            LevelId id;
            if (!value(v) || !ParseLevel(v, id) || !value(tracePath)) return Fail("--trace needs a level and a script");
            trace = id;
        } else if (k == "--links") {
            LevelId id;
            if (!value(v) || !ParseLevel(v, id)) return Fail("--links needs a level");
            links = id;
        } else if (k == "--json") {
            json = true;
        } else {
            // Whatever matches no option must be a level, so a mistyped option ends up here and is
            // reported as unknown.
            LevelId id;
            if (!ParseLevel(k, id)) return Fail("unknown option " + k);
            only.push_back(id);
        }
    }
    // Comes after the loop, where --content may have set the folder, and before the two default
    // folders that are built from it.
    snip::Paths::FindContent(argv[0]);
    config.levelsDir = levelsDir.empty() ? snip::Paths::content + "/levels" : levelsDir;
    config.solutionsDir = solutionsDir.empty() ? snip::Paths::content + "/solutions" : solutionsDir;
    try {
        // Must run before the first level is played and before RunParallel forks, because the
        // workers inherit the loaded content instead of loading it themselves.
        LevelSim::Init(snip::Paths::content);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelcheck: %s\n", e.what());
        return 2;
    }

    // Traced and listed levels are played from the same folder as the checked ones.
    if (trace) trace->folder = config.levelsDir;
    if (links) links->folder = config.levelsDir;
    // Runs ahead of the modes, so a folder without level files stops --links and --trace too,
    // although they do not use the list.
    auto all = FindLevels(config.levelsDir);
    if (all.empty()) {
        std::fprintf(stderr, "levelcheck: no level files in %s\n", config.levelsDir.c_str());
        return 2;
    }
    // Started after Init, so the seconds reported at the end leave out the loading of the content.
    auto start = std::chrono::steady_clock::now();

    if (links) {
        for (auto& l : LevelSim::Links(*links, 1.0))
            std::printf("%-8s %3d  %6.2f %6.2f\n", l.rope.c_str(), l.index, l.position.x, l.position.y);
        return 0;
    }
    if (trace) {
        SimOptions opt;
        // At 60 frames a second, 6 frames make the 0.1 s given in the usage text.
        opt.traceEvery = 6;
        opt.stopAtComplete = false;
        opt.seed = config.seed;
        RunResult r;
        try {
            r = LevelSim::Run(*trace, snip::InputScript::Load(tracePath), opt);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "levelcheck: %s\n", e.what());
            // The same status as wrong usage, since the script is named on the command line, but
            // without the usage text.
            return 64;
        }
        for (auto& s : r.trace) std::printf("%5.2f  %6.2f %6.2f\n", s.t, s.p.x, s.p.y);
        std::string cuts;
        for (auto& c : r.cuts) cuts += " " + c;
        std::printf("%s with %d stars at %.2f s; cuts:%s\n", r.won() ? "won" : r.outcome == RunResult::Outcome::Lost ? "lost" : "running",
                    r.stars, r.won() ? r.completeTime : r.lostTime, cuts.c_str());
        return 0;
    }
    if (solve) {
        // Solve needs the entry with its level file, not just the id that was typed. The bonus
        // stage is matched by its flag alone, other levels by number.
        const LevelEntry* entry = nullptr;
        for (auto& e : all)
            if (e.id.bonus == solve->bonus && (e.id.bonus || e.id.number == solve->number)) entry = &e;
        if (!entry) return Fail("no level file for level " + solve->Label());
        // Progress goes to stderr, so stdout carries just the summary line below.
        SolveResult r = Solve(*entry, config, std::cerr);
        if (!r.found) {
            std::fprintf(stderr, "levelcheck: no 3-star script found for level %s in %d runs\n", entry->id.Label().c_str(),
                         r.runs);
            return 1;
        }
        std::string path = out.empty() ? SolutionPath(config.solutionsDir, entry->id) : out;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream f(path);
        f << r.script;
        if (!f) {
            std::fprintf(stderr, "levelcheck: cannot write %s\n", path.c_str());
            return 2;
        }
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A script can be found and still fail the level check. It is written all the same, this
        // line says so, and the status is 0.
        std::printf("level %s: 3 stars, won at %.2f s, narrowest window %.2f s, %s; %d runs in %.1f s; wrote %s\n",
                    entry->id.Label().c_str(), r.winSeconds, r.narrowest,
                    r.passes ? "passes the level check" : "FAILS the level check (see above)", r.runs, secs, path.c_str());
        return 0;
    }

    std::vector<LevelEntry> chosen;
    for (auto& e : all) {
        // With no names given, every level is wanted. Walking through all instead of only keeps
        // the order of FindLevels and gives a level named twice a single row.
        bool want = only.empty();
        for (auto& id : only) want |= id.bonus == e.id.bonus && (id.bonus || id.number == e.id.number);
        if (want) chosen.push_back(e);
    }
    if (chosen.empty()) return Fail("none of the named levels has a file");
    // A report comes back as JSON text even with one job, so a field added to LevelReport must go
    // through ToJson and FromJson to reach the table and the totals.
    auto results = RunParallel(
        static_cast<int>(chosen.size()), config.jobs,
        [&](int i) { return CheckLevel(chosen[i], config).ToJson().dump(); }, "");
    std::vector<LevelReport> reports;
    // Results are in task order, so results[i] belongs to chosen[i]. A check that sent nothing
    // back gets a report with a failure in it, so its level still shows up among the others.
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].empty()) {
            LevelReport r;
            r.id = chosen[i].id;
            r.failures.push_back("the check crashed");
            reports.push_back(r);
        } else {
            reports.push_back(LevelReport::FromJson(nlohmann::json::parse(results[i])));
        }
    }
    std::vector<std::string> notes;
    // The totals are checked only when the whole set was run. With named levels the list stays
    // empty and leaves ok to the single reports.
    auto totals = only.empty() ? CheckTotals(reports, notes) : std::vector<std::string>{};
    bool ok = totals.empty();
    for (auto& r : reports) ok &= r.ok();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long long frames = 0;
    double cpu = 0;
    // cpu adds up the seconds of the reports, while secs is the time that passed. With 120000
    // frames and 40 s added up, the rate is 3000 frames/s per job, even if four jobs were done
    // after 10 s.
    for (auto& r : reports) frames += r.frames, cpu += r.seconds;
    if (json) {
        for (auto& r : reports) std::cout << r.ToJson().dump() << "\n";
    } else {
        // cout and the printf below both write to stdout; their order holds because the C++
        // streams are synchronised with stdio by default.
        std::cout << FormatTable(reports, totals, notes);
    }
    std::printf("%s: %zu levels, %lld frames simulated in %.1f s (%d jobs; %.0f frames/s per job)\n",
                ok ? "passed" : "FAILED", reports.size(), frames, secs, config.jobs, cpu > 0 ? frames / cpu : 0.0);
    return ok ? 0 : 1;
}
