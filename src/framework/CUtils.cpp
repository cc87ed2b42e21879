/*
 * Moves between scenes, keeps small persistent values and reads a local-time clock, holding no
 * state of its own. A scene change goes through the fader or straight to the application, and
 * whichever is needed is looked up at the moment of the call, so a missing one throws before
 * anything is requested. Counters, the init flag and the identifiers live in CPlayerPrefs under
 * fixed keys.
 */
#include "framework/CUtils.h"

#include <chrono>
#include <ctime>

#include "engine/app/Application.h"
#include "framework/CPlayerPrefs.h"
#include "framework/ScreenFader.h"

namespace snip {

namespace {
Application& App() {
    Application* app = Application::instance();
    if (!app) throw NullReferenceError("CUtils: no running application to load a scene in");
    return *app;
}

ScreenFader& Fader() {
    if (!ScreenFader::instance)
        throw NullReferenceError("CUtils.LoadScene: a fade needs a ScreenFader, and there is none");
    return *ScreenFader::instance;
}

// An empty id leaves the value stored earlier in place, so the setters built on this cannot clear
// an identifier.
void SetIfNotEmpty(const char* key, const std::string& id) {
    if (!id.empty()) CPlayerPrefs::SetString(key, id);
}
}  // namespace

void CUtils::LoadScene(int sceneIndex, bool useScreenFader) {
    if (useScreenFader)
        Fader().GotoScene(sceneIndex);
    else
        DoLoadScene(sceneIndex);
}

void CUtils::LoadScene(const std::string& sceneName, bool useScreenFader) {
    if (useScreenFader)
        Fader().GotoScene(sceneName);
    else
        DoLoadScene(sceneName);
}

void CUtils::DoLoadScene(int sceneIndex) { App().LoadScene(sceneIndex); }

void CUtils::DoLoadScene(const std::string& sceneName) { App().LoadScene(sceneName); }

// App() is evaluated first, so a reload without a running application throws even when the fader
// is requested.
void CUtils::ReloadScene(bool useScreenFader) { LoadScene(App().scene().buildIndex(), useScreenFader); }

double CUtils::GetCurrentTime() {
    using namespace std::chrono;
    // One clock reading feeds both the offset and the fraction, so the two belong to the same
    // instant. With a reading of 1000.5 and an offset of 7200 the result is 8200.5. The value
    // jumps when the offset changes, for instance at a daylight saving switch.
    auto now = system_clock::now();
    std::time_t whole = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    // tm_gmtoff: seconds east of UTC, daylight saving included.
    double utc = duration<double>(now.time_since_epoch()).count();
    return utc + static_cast<double>(local.tm_gmtoff);
}

int CUtils::GetNumofEnterScene(const std::string& sceneName) {
    return CPlayerPrefs::GetInt(kEnterScenePrefix + sceneName, 0);
}

void CUtils::SetNumofEnterScene(const std::string& sceneName, int value) {
    CPlayerPrefs::SetInt(kEnterScenePrefix + sceneName, value);
}

int CUtils::IncreaseNumofEnterScene(const std::string& sceneName) {
    // An absent counter reads as 0, so the first call for a scene stores and returns 1.
    int count = GetNumofEnterScene(sceneName) + 1;
    SetNumofEnterScene(sceneName, count);
    return count;
}

void CUtils::SetInitGame() { CPlayerPrefs::SetBool(kInitGameKey, true); }

bool CUtils::IsGameInitialzied() { return CPlayerPrefs::GetBool(kInitGameKey, false); }

// Each key literal here is repeated in the matching getter below; change both together.
void CUtils::SetAdmobAndroid(const std::string& id) { SetIfNotEmpty("admob_android", id); }
void CUtils::SetAdmobIOS(const std::string& id) { SetIfNotEmpty("admob_ios", id); }
void CUtils::SetVideoAdmobAndroid(const std::string& id) { SetIfNotEmpty("video_admob_android", id); }
void CUtils::SetVideoAdmobIOS(const std::string& id) { SetIfNotEmpty("video_admob_ios", id); }
std::string CUtils::GetAdmobAndroid() { return CPlayerPrefs::GetString("admob_android", ""); }
std::string CUtils::GetAdmobIOS() { return CPlayerPrefs::GetString("admob_ios", ""); }
std::string CUtils::GetVideoAdmobAndroid() { return CPlayerPrefs::GetString("video_admob_android", ""); }
std::string CUtils::GetVideoAdmobIOS() { return CPlayerPrefs::GetString("video_admob_ios", ""); }

}  // namespace snip
