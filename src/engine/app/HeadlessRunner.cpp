#include "engine/app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <thread>
#include <vector>

#include "engine/app/FrameTimeLog.h"
#include "engine/app/RunEvents.h"
#include "engine/app/SceneList.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Codec.h"
#include "engine/net/Http.h"

namespace snip {

std::vector<std::function<void(nlohmann::json&)>>& HeadlessRunner::summaryFields() {
    static std::vector<std::function<void(nlohmann::json&)>> v;
    return v;
}
std::vector<std::function<void(Application&)>>& HeadlessRunner::beforeStart() {
    static std::vector<std::function<void(Application&)>> v;
    return v;
}

int HeadlessRunner::Run(Application& app, const HeadlessOptions& opt, std::ostream& out) {
    using nlohmann::json;
    FrameTimeLog frameTimes;
    if (!opt.frameTimes.empty() && !frameTimes.Open(opt.frameTimes)) {
        Log::Error("Cannot write the frame times to " + opt.frameTimes);
        return 1;
    }
    auto emit = [&out](const std::string& name, const json& fields) {
        nlohmann::ordered_json line;  // frame, t and event lead every line
        line["frame"] = Time::frameCount;
        line["t"] = std::round(static_cast<double>(Time::time) * 1000.0) / 1000.0;
        line["event"] = name;
        for (auto& [k, v] : fields.items()) line[k] = v;
        out << line.dump() << "\n";
    };
    // The script's own copy: its `after` lines are met as the run goes.
    std::optional<InputScript> input = opt.input;
    auto events = RunEvents::stream().Add([&](const std::string& name, const json& fields) {
        emit(name, fields);
        if (input) input->Happened(ScriptCue::Kind::Event, name, Time::frameCount);
    });
    int errorsAtStart = Log::ErrorCount();
    int warningsAtStart = Log::WarningCount();
    int sink = Log::AddSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Info) return;
        emit("log", json{{"level", LogLevelName(level)}, {"message", text}});
    });
    int earlierErrors = 0, earlierWarnings = 0;
    for (const auto& line : opt.earlierLog) {
        if (line.level == LogLevel::Info) continue;
        earlierErrors += line.level == LogLevel::Error;
        earlierWarnings += line.level == LogLevel::Warning;
        emit("log", json{{"level", LogLevelName(line.level)}, {"message", line.text}});
    }
    auto loaded = app.sceneLoaded.Add([&](const std::string& name, int index) {
        emit("scene_loaded", json{{"scene", name}, {"index", index}});
        if (input) input->Happened(ScriptCue::Kind::Scene, name, Time::frameCount);
    });
    struct Cleanup {
        std::function<void()> f;
        ~Cleanup() { f(); }
    } cleanup{[&] {
        RunEvents::stream().Remove(events);
        Log::RemoveSink(sink);
        app.sceneLoaded.Remove(loaded);
        Audio::SetBackend(std::make_unique<HeadlessAudioBackend>());  // drops the printer
    }};

    // No sound device: every sound that plays becomes an event.
    auto audio = std::make_unique<HeadlessAudioBackend>();
    audio->onPlay = [&emit](const PlayRecord& r) { emit("sound", ToJson(r)); };
    Audio::SetBackend(std::move(audio));

    if (opt.seed) Random::Seed(*opt.seed);
    for (auto& f : beforeStart()) f(app);

    std::string first = opt.scene;
    if (first.empty() && app.sceneList()) first = app.sceneList()->NameOf(0).value_or("");
    int frames = 0;
    std::vector<double> frameMs;
    auto summary = [&](bool loadedOk) {
        json s;
        s["frames"] = frames;
        s["scene"] = app.scene().name();
        s["loaded"] = loadedOk;
        if (input && !input->cues().empty()) {
            // How far the script got: an `after` line never met stops everything below it.
            s["inputCuesMet"] = input->cuesMet();
            s["inputCues"] = input->cues().size();
        }
        if (!opt.frameTimes.empty() && !frameMs.empty()) {
            // Wall time the frames took to compute: shows that no frame waits on the network.
            std::vector<double> sorted = frameMs;
            std::sort(sorted.begin(), sorted.end());
            s["frameMsMedian"] = std::round(sorted[sorted.size() / 2] * 1000) / 1000;
            s["frameMsMax"] = std::round(sorted.back() * 1000) / 1000;
        }
        // The summary line always comes: a field that fails is logged and left out.
        if (loadedOk)
            for (auto& f : summaryFields()) try {
                    f(s);
                } catch (const std::exception& e) {
                    Log::Error(std::string("summary: ") + e.what());
                }
        s["errors"] = Log::ErrorCount() - errorsAtStart + earlierErrors;
        s["warnings"] = Log::WarningCount() - warningsAtStart + earlierWarnings;
        emit("summary", s);
    };
    if (first.empty() || !app.LoadSceneNow(first)) {
        if (first.empty()) Log::Error("No scene to load: the scene list is empty");
        summary(false);
        return 2;
    }
    for (frames = 0; frames < opt.frames;) {
        if (input) input->Apply(app.nextInput(), Time::frameCount + 1);
        auto start = std::chrono::steady_clock::now();
        app.RunFrame(1.0f / 60.0f);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++frames;
        frameTimes.Record(Time::frameCount, app.lastFrameTiming());
        if (opt.stopOnQuit && app.quitRequested()) break;
    }
    // Frames run far faster than real time here; requests still in flight (a score
    // report after a win) get a moment to be answered, and their answers are taken up.
    auto drainUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < drainUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Http::Poll();
    }
    summary(true);
    return 0;
}

}  // namespace snip
