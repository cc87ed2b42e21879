/*
 * Prepares the game layer for the engine: it registers the behaviour types, checks and applies the
 * settings, and queues the stored-value keys to derive early. The settings check works on the
 * document kept by Settings, and UseServerSettings later replaces that document with an edited
 * copy. InstallGameSystems picks the first scene, has StartupKeys order the keys and hands them to
 * CPlayerPrefs, while a frame-start hook collects what Helper has prefetched.
 */
#include "game/GameSetup.h"

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/SceneList.h"
#include "engine/data/Codec.h"
#include "engine/data/Registry.h"
#include "engine/net/Http.h"
#include "framework/CPlayerPrefs.h"
#include "framework/CUtils.h"
#include "framework/DialogTypes.h"
#include "framework/Helper.h"
#include "framework/SceneTypes.h"
#include "framework/Settings.h"
#include "framework/SoundTypes.h"
#include "game/PhysicsSettings.h"
#include "objects/SharedTypes.h"
#include "online/OnlineTypes.h"
#include "play/LevelController.h"
#include "play/MenuTypes.h"
#include "play/PlayTypes.h"
#include "play/StoreTypes.h"
#include "rope/CandyTypes.h"
#include "rope/RopeTypes.h"
#include "samples/DemoBehaviours.h"

namespace snip {

namespace fs = std::filesystem;

void RegisterSampleTypes(Registry& r) {
    r.Add<DemoChainLine>().Field("start", &DemoChainLine::start).Field("end", &DemoChainLine::end);
    r.Add<DemoTriggerLogger>();
    r.Add<DemoButtonTarget>().Method("OnPressed", &DemoButtonTarget::OnPressed);
}

void RegisterGameTypes() {
    Registry& r = Registry::Get();
    RegisterSampleTypes(r);
    RegisterSceneTypes(r);
    RegisterSoundTypes(r);
    RegisterDialogTypes(r);
    RegisterRopeTypes(r);
    RegisterCandyTypes(r);
    RegisterSharedObjectTypes(r);
    RegisterPlayTypes(r);
    RegisterMenuTypes(r);
    RegisterStoreTypes(r);
    RegisterOnlineTypes(r);
}

bool ApplyGameSettings() { return PhysicsSettings::ApplyFromSettings(); }

std::string CheckGameSettings() {
    const std::string file = PrefsSettings::DefaultFile();
    std::error_code ec;
    // A missing file passes, since Settings::root() reads it as an empty object; something that
    // exists but is no regular file, such as a directory, is refused.
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) return file + ": the settings file is not a file";
    try {
        // Drops any document kept earlier so that the check sees the file as it is now. The
        // document read here then stays in place for later users.
        Settings::Reset();
        return CheckGameSettings(Settings::root(), file);
    } catch (const std::exception& e) {
        return e.what();
    }
}

namespace {
// Checks one section entry by entry. `what` is the wording used when the section itself is not an
// object.
void CheckOnlineSection(const Json& section, ReadContext& ctx, const char* what) {
    if (!section.is_object()) ctx.Fail(what, section);
    for (auto it = section.begin(); it != section.end(); ++it) {
        // Held in a local for the whole iteration, so a failure further down can name this key as
        // its place.
        auto key = ctx.At(it.key());
        if (it.key() == "boards") {
            // "boards" is the one key that may hold an object; its entries go through the same
            // rules.
            CheckOnlineSection(it.value(), ctx, "an object of leaderboard identifiers");
            continue;
        }
        if (!it.value().is_string()) ctx.Fail("a text", it.value());
        const std::string v = it.value().get<std::string>();
        bool address = it.key() == "rootUrl" || it.key() == "serverUrl" || it.key() == "storeUrl";
        // An empty address is accepted and means none was given. "client" below has no such
        // exception: an empty text fails there.
        if (address && !v.empty() && !Http::IsFetchable(v)) ctx.Fail("an http:// or https:// address", it.value());
        if (it.key() == "client" && v != "local" && v != "http") ctx.Fail("\"local\" or \"http\"", it.value());
    }
}
}  // namespace

std::string CheckGameSettings(const Json& root, const std::string& file) {
    try {
        if (!root.is_object()) throw LoadError(file, "", "expected an object, got " + DescribeJson(root));
        // Every later use of the store reads these; a bad salt would otherwise surface at
        // the first preference write, in the middle of play.
        CPlayerPrefs::Configure(PrefsSettings::FromJson(root, file));
        ReadContext ctx(file);
        if (root.contains("rateUrl") && !root["rateUrl"].is_string()) {
            auto at = ctx.At("rateUrl");
            ctx.Fail("a text (the rating page address)", root["rateUrl"]);
        }
        if (root.contains("ads")) {
            auto at = ctx.At("ads");
            const Json& ads = root["ads"];
            if (!ads.is_object()) ctx.Fail("an object of advertising identifiers", ads);
            for (auto it = ads.begin(); it != ads.end(); ++it)
                if (!it.value().is_string()) {
                    auto key = ctx.At(it.key());
                    ctx.Fail("a text", it.value());
                }
        }
        // The online sections: objects of texts; addresses, when given, are web addresses.
        for (const char* name : {"online", "promo", "leaderboard"})
            if (root.contains(name)) {
                auto at = ctx.At(name);
                CheckOnlineSection(root[name], ctx, "an object of texts");
            }
        if (root.contains("textureBudgetMB")) {
            const Json& mb = root["textureBudgetMB"];
            // Both limits are allowed. The range is written as a negated test so that a value that
            // compares false with everything is refused too.
            if (!mb.is_number() || !(mb.get<double>() >= 1 && mb.get<double>() <= 4096)) {
                auto at = ctx.At("textureBudgetMB");
                ctx.Fail("a number of megabytes from 1 to 4096", mb);
            }
        }
        // Applied last, so a mistake in one of the sections above is reported before any physics
        // setting changes.
        if (root.contains("physics")) PhysicsSettings::Apply(root["physics"], file);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

size_t TextureBudgetSetting() {
    const Json& root = Settings::root();
    auto it = root.find("textureBudgetMB");
    if (it == root.end() || !it->is_number()) return 0;
    // Fractions count: 1.5 gives 1572864 bytes. The conversion relies on the range that
    // CheckGameSettings enforces.
    return static_cast<size_t>(it->get<double>() * 1024 * 1024);
}

std::string UseServerSettings(const std::string& url) {
    // Has to come before the next line, because back() needs a non-empty text.
    if (!Http::IsFetchable(url)) return "--server needs an http:// or https:// address, got \"" + url + "\"";
    std::string root = url.back() == '/' ? url : url + "/";
    // Edits a copy and installs it at the end, so the kept document stays whole until the new one
    // is complete.
    Json settings = Settings::root();
    settings["online"]["rootUrl"] = root;
    // A version already in the settings wins; "v1" only fills the gap.
    if (!settings["online"].contains("versionAPI")) settings["online"]["versionAPI"] = "v1";
    settings["leaderboard"]["client"] = "http";
    settings["leaderboard"]["serverUrl"] = root;
    Settings::Use(std::move(settings));
    return "";
}

// With scenes A and B, first scene A and start level 3, the order is A's entry counter,
// progress[0] and progress[1], the first-run flag, B's entry counter, then progress[2] onwards.
std::vector<std::string> StartupKeys(const std::vector<std::string>& scenes, const std::string& firstScene, int level) {
    std::vector<std::string> keys;
    if (!firstScene.empty()) keys.push_back(CUtils::kEnterScenePrefix + firstScene);
    std::vector<std::string> progress = LevelController::ProgressKeys(level);
    // Relies on ProgressKeys(level) putting the start level's two records at the front. Level 0 or
    // one past kLevelsPerMode gives 0, and then all progress keys go last.
    const long own = level >= 1 && level <= LevelController::kLevelsPerMode ? 2 : 0;  // that level's records
    keys.insert(keys.end(), progress.begin(), progress.begin() + own);
    keys.push_back(CUtils::kInitGameKey);
    for (const std::string& scene : scenes)
        if (scene != firstScene) keys.push_back(CUtils::kEnterScenePrefix + scene);
    keys.insert(keys.end(), progress.begin() + own, progress.end());
    return keys;
}

void InstallGameSystems(Application& app, const std::string& firstScene, int level) {
    app.frameStartHooks.push_back([] { Helper::TakePrefetched(); });
    std::vector<std::string> scenes;
    if (SceneList* list = app.sceneList()) scenes = list->names();
    // A given name wins over the list. With neither a name nor a list this stays empty, and
    // StartupKeys then leaves out the leading entry counter.
    std::string first = !firstScene.empty() || scenes.empty() ? firstScene : scenes.front();
    CPlayerPrefs::PrefetchKeys(StartupKeys(scenes, first, level));
}

}  // namespace snip
