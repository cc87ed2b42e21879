/*
 * Plays one level at a time without a window, fed by a script of gestures, and turns what happened
 * into a result. Init registers the types and keeps a copy of the scene list, so it has to come
 * before any other call that builds a level. Each later call resets the process-wide state, writes
 * a save that opens the level, builds its own Application and loads the "Level" scene. Run then
 * steps frames and learns the outcome from the event stream, while the other calls step briefly
 * and read objects out of the scene. Because the state is process-wide, two runs must not overlap
 * in one process.
 */
#include "levelcheck/LevelSim.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "ads/AdsController.h"
#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/RunEvents.h"
#include <nlohmann/json.hpp>
#include "engine/app/SceneList.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "game/GameSetup.h"
#include "online/GameServices.h"
#include "play/HomeController.h"
#include "play/LevelFile.h"
#include "play/LevelController.h"
#include "play/MainController.h"
#include "play/Stars.h"
#include "play/StoreManager.h"
#include "rope/GameState.h"
#include "rope/UseLineRenderer.h"

namespace snip::check {
namespace {

constexpr float kStep = 1.0f / 60.0f;  // kFrame as the engine steps it
// Stars a normal-mode total needs for the first bonus stage to replace the level.
constexpr int kBonusStars = 30;
// Objects the player taps: bubbles (tapped to pop), blowers (to blow), gravity switches (to flip).
constexpr const char* kTapTags[] = {"Bubble", "Blower", "GravitySwitch"};

std::string gContent;
std::shared_ptr<SceneList> gScenes;
// A running total over Run, Links, TapTargets and Objects that is not reset between levels; a
// caller wanting the cost of one check takes the difference of two readings.
long long gFrames = 0;

// Everything process-wide that one visit of the level scene reads or leaves behind,
// put back as a fresh start of the game would have it.
void ResetProcessState(const SimOptions& opt) {
    // The store is replaced first because PrepareSave writes into it next; calling the two the
    // other way round would lose the prepared save.
    PlayerPrefs::OpenInMemory();
    HomeController::easySelect = HomeController::timeSelect = false;
    StoreManager::rubbies = 0;
    MainController::winStatus = MainController::characterDie = false;
    AdsController::showInter = false;
    GameServices::Activate(nullptr);
    GameState::usingSlider = false;
    UseLineRenderer::brokenChainsHolderCreated = false;
    Time::timeScale = 1;
    Physics2D::SetGravity({0, -9.81f});
    // Seeded before the scene exists, so that objects drawing random numbers while they start get
    // the same ones in each run with the same seed.
    Random::Seed(opt.seed);
    Audio::SetBackend(std::make_unique<HeadlessAudioBackend>());
}

// The save a player who has reached the level has: the level is their newest one.
// The level slot then builds it from the file in the level's folder.
void PrepareSave(const LevelId& level, LevelRun::Mode mode) {
    LevelFile::SetFolder(level.folder);
    HomeController::ApplyFirstRun();
    if (level.bonus) CPlayerPrefs::SetInt("total_star", kBonusStars);
    LevelRun::SelectLevel(level.number, mode);
    if (mode == LevelRun::Mode::Normal)
        LevelController::SetUnlockLevel(level.number);
    else
        LevelController::SetUnlockLevelTime(level.number);
}

// Whether any rope or ring still holds the candy (the level waits for the player then).
bool CandyHeld() {
    // With no controller this answers false, so the wait for the end in Run treats the candy as
    // free.
    MainController* mc = MainController::instance.get();
    return mc && !mc->chainHolders.empty();
}

}  // namespace

std::string LevelId::Label() const { return bonus ? "bonus" : std::to_string(number); }

void LevelSim::Init(const std::string& contentFolder) {
    gContent = contentFolder;
    Log::SetStderr(false);
    PlayerPrefs::OpenInMemory();
    RegisterEngineTypes();
    RegisterGameTypes();
    ApplyGameSettings();
    Application app;
    if (!LoadContent(app, contentFolder)) throw std::runtime_error("no game content in " + contentFolder);
    // The list is copied to the heap because the Application that loaded it is destroyed when Init
    // returns; later runs share this copy.
    gScenes = std::make_shared<SceneList>(*app.sceneList());
}

const std::string& LevelSim::content() { return gContent; }
long long LevelSim::FramesRun() { return gFrames; }

RunResult LevelSim::Run(const LevelId& level, const InputScript& script, const SimOptions& opt) {
    RunResult r;
    ResetProcessState(opt);
    PrepareSave(level, opt.mode);

    Application app;
    InstallEngineSystems(app);
    app.SetSceneList(gScenes);

    const bool timeMode = opt.mode == LevelRun::Mode::Time;
    bool complete = false, lost = false, wonEvent = false;
    // The listener captures locals of Run by reference, so it must be removed before they go out
    // of scope.
    auto events = RunEvents::stream().Add([&](const std::string& name, const nlohmann::json& f) {
        if (opt.recordLog) {
            // One JSON object per line, with the event's name and frame added to a copy of its
            // fields. The frame number makes a shift in timing show up in the log even when the
            // events are the same.
            nlohmann::json line = f;
            line["event"] = name;
            line["frame"] = Time::frameCount;
            r.log += line.dump() + "\n";
        }
        if (name == "status") {
            std::string s = f.value("status", "");
            // The first completion fixes the time and the stars. A GameOver after it is ignored,
            // whereas a Complete that follows a GameOver within the same frame still counts as a
            // win.
            if (s == "Complete" && !complete) {
                complete = true;
                r.completeTime = Time::time;
                if (Stars* st = Stars::instance.get()) r.stars = timeMode ? st->numStarsTime : st->numStars;
            } else if (s == "GameOver" && !lost && !complete) {
                lost = true;
                r.lostTime = Time::time;
            }
        } else if (name == "cut") {
            r.cuts.push_back(f.value("rope", ""));
        } else if (name == "ruby") {
            ++r.rubies;
        } else if (name == "level_won") {
            wonEvent = true;
            // Replaces the count read at completion when the run goes on long enough to reach this
            // event.
            r.stars = f.value("stars", 0);
        }
    });
    int sink = Log::AddSink([&](LogLevel lv, const std::string& text) {
        if (lv == LogLevel::Error && r.errors.size() < 4) r.errors.push_back(text);
        if (opt.recordLog && lv != LogLevel::Info) r.log += std::string(LogLevelName(lv)) + ": " + text + "\n";
    });
    // Declared after the Application, so it is destroyed before it: the listener and the sink are
    // gone when the scene is torn down, and teardown adds nothing to the result. It also covers
    // the early return below.
    struct Cleanup {
        std::function<void()> f;
        ~Cleanup() { f(); }
    } cleanup{[&] {
        RunEvents::stream().Remove(events);
        Log::RemoveSink(sink);
    }};

    if (!app.LoadSceneNow("Level")) {
        r.errors.push_back("the level scene did not load");
        return r;
    }
    // The level shown (a level or the bonus stage) is settled once the first frame has
    // started the controller: note its stars, rubies and candy then.
    std::vector<std::pair<std::string, Ref<GameObject>>> pickups;
    Ref<GameObject> candy;
    auto notePlayed = [&] {
        for (const char* tag : {"Star", "Ruby"})
            for (GameObject* g : app.scene().FindAllWithTag(tag)) pickups.emplace_back(g->name(), Ref<GameObject>(g));
        candy = Ref<GameObject>(app.scene().FindWithTag("Candy"));
    };
    auto notePickups = [&] {
        for (auto& [name, ref] : pickups) {
            GameObject* g = ref.get();
            // A pickup counts as taken when its object is gone or its circle collider is switched
            // off. One that still exists without such a collider counts as not taken.
            auto* col = g ? g->GetComponent<CircleCollider2D>() : nullptr;
            bool taken = !g || (col && !col->enabledSelf());
            if (!taken) continue;
            bool ruby = name.rfind("Ruby", 0) == 0;
            (ruby ? r.rubiesTaken : r.starsTaken).push_back(name);
        }
    };
    const double lastGesture = script.gestures().empty() ? 0.0 : script.EndTime();
    // The last time a rope held the candy: a rope made later (a ring's) or a release with no
    // gesture (a spider's steal) starts the wait for the end again.
    double lastHeld = 0;
    for (int frame = 1; frame <= opt.maxFrames; ++frame) {
        // The input must be filled before the frame that reads it. Frames count from 1, so frame
        // 60 ends at 1 s.
        script.Apply(app.nextInput(), frame, kStep);
        app.RunFrame(kStep);
        ++gFrames;
        r.frames = frame;
        if (frame == 1) notePlayed();
        if (GameObject* c = candy.get()) {
            Vec3 p = c->transform()->position();
            if (opt.trackTarget)
                r.minTargetDistance = std::min(r.minTargetDistance, double(std::hypot(p.x - opt.target.x, p.y - opt.target.y)));
            // With traceEvery at 6, the first point is frame 6 at 0.1 s, then one follows every
            // 0.1 s.
            if (opt.traceEvery > 0 && frame % opt.traceEvery == 0) r.trace.push_back({frame * double(kStep), {p.x, p.y}});
        }
        if (lost) break;
        // Without stopAtComplete the run continues past the completion until level_won arrives or
        // maxFrames is used up.
        if (complete && (opt.stopAtComplete || wonEvent)) break;
        double t = frame * static_cast<double>(kStep);
        const bool held = CandyHeld();
        if (held) lastHeld = t;
        // Counts from the later of the last gesture and the last held frame: with the gesture at 2
        // s, the candy held until 5 s and endWithin 4, the run is hung once t passes 9 s. A script
        // without gestures is exempt and may run to maxFrames. A hung run keeps the outcome
        // Running.
        if (!complete && opt.endWithin > 0 && t > std::max(lastGesture, lastHeld) + opt.endWithin && !held &&
            !script.gestures().empty()) {
            r.hung = true;
            break;
        }
    }
    // Has to happen while the Application lives, since destroying the scene would make each pickup
    // look taken.
    notePickups();
    r.outcome = complete ? RunResult::Outcome::Won : lost ? RunResult::Outcome::Lost : RunResult::Outcome::Running;
    // A run that was lost or still going reports the stars collected so far.
    if (!complete && Stars::instance) r.stars = timeMode ? Stars::instance->numStarsTime : Stars::instance->numStars;
    return r;
}

std::vector<LinkPose> LevelSim::Links(const LevelId& level, double settle) {
    SimOptions opt;
    ResetProcessState(opt);
    PrepareSave(level, opt.mode);
    Application app;
    InstallEngineSystems(app);
    app.SetSceneList(gScenes);
    std::vector<LinkPose> out;
    if (!app.LoadSceneNow("Level")) return out;
    // Seconds become whole frames, at least one so that the controller has started and built the
    // level: 0.5 gives 30, 0 gives 1.
    int frames = std::max(1, static_cast<int>(std::lround(settle * 60)));
    for (int i = 0; i < frames; ++i) app.RunFrame(kStep);
    gFrames += frames;
    for (GameObject* holder : app.scene().FindAllWithTag("ChainHolder")) {
        Transform* t = holder->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            Transform* link = t->GetChild(i);
            Vec3 p = link->position();
            // Link numbers are 1-based and follow the child order under their holder.
            out.push_back({holder->name(), i + 1, {p.x, p.y}});
        }
    }
    return out;
}

}  // namespace snip::check

namespace snip::check {

std::vector<Vec2> LevelSim::TapTargets(const LevelId& level) {
    SimOptions opt;
    ResetProcessState(opt);
    PrepareSave(level, opt.mode);
    Application app;
    InstallEngineSystems(app);
    app.SetSceneList(gScenes);
    std::vector<Vec2> out;
    if (!app.LoadSceneNow("Level")) return out;
    // One frame lets the controller build the level, so the positions are those at the start of
    // play; a target that moves later will be elsewhere.
    app.RunFrame(kStep);
    ++gFrames;
    for (const char* tag : kTapTags)
        for (GameObject* g : app.scene().FindAllWithTag(tag)) {
            Vec3 p = g->transform()->position();
            out.push_back({p.x, p.y});
        }
    return out;
}

LevelObjectsInfo LevelSim::Objects(const LevelId& level) {
    SimOptions opt;
    ResetProcessState(opt);
    PrepareSave(level, opt.mode);
    Application app;
    InstallEngineSystems(app);
    app.SetSceneList(gScenes);
    if (!app.LoadSceneNow("Level")) return {};
    app.RunFrame(kStep);
    ++gFrames;
    // The scene belongs to the local Application, so everything needed from it is read out before
    // returning.
    return ReadObjects(app.scene());
}

}  // namespace snip::check
