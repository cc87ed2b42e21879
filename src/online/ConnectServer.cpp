#include "online/ConnectServer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Json.h"
#include "engine/net/Http.h"
#include "framework/CUtils.h"
#include "framework/Settings.h"
#include "promo/PromoteController.h"

namespace snip {

namespace {
std::string Trimmed(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    size_t a = s.find_first_not_of(space);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(space) - a + 1);
}

// A member of "config.txt"; missing (or not a text) reads as empty.
std::string Member(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? Trimmed(it->get<std::string>()) : "";
}

// One of two candidates with equal chance.
const std::string& Either(const std::string& a, const std::string& b) { return Random::Range(0, 2) == 0 ? a : b; }
}  // namespace

void ConnectServer::Awake() {
    rootUrl = Settings::GetString("/online/rootUrl");
    if (versionAPI.empty()) versionAPI = Settings::GetString("/online/versionAPI");
}

void ConnectServer::Start() {
    // Plain concatenation, as the server lays its folders out.
    StartRoutine(GetDataFromServer(rootUrl + versionAPI + "/config.txt", [this](const std::string& d) { ApplyAdmob(d); }));
    StartRoutine(
        GetDataFromServer(rootUrl + versionAPI + "/promote.txt", [this](const std::string& d) { ApplyPromotion(d); }));
}

Routine ConnectServer::GetDataFromServer(std::string url, OnGetDataSuccess onGetDataSuccess) {
    if (rootUrl.empty()) {
        // Offline by the deployment's choice: not a fault, so only at information level.
        Log::Info(std::string(kErrorPrefix) + "no configuration server is set (offline)");
        co_return;
    }
    HttpRequest request;
    request.url = std::move(url);
    request.maxBodyBytes = kMaxDocumentBytes;
    // The answer is handled where it is taken up, at the start of a frame (so also when
    // it comes in after a headless run's last frame). The call belongs to this routine:
    // dropped with it (the object destroyed or deactivated), the request is abandoned
    // and the callback never runs.
    HttpCall call = Http::Send(std::move(request), [onGetDataSuccess](const HttpResponse& r) {
        if (!r.ok) {
            Log::Warning(kErrorPrefix + r.error);
            return;
        }
        if (!r.body.empty()) onGetDataSuccess(r.body);
    });
    co_await WaitUntil{[&call] { return call.done(); }};
}

void ConnectServer::ApplyAdmob(const std::string& data) {
    nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return;
    std::string admobAndroid = Member(j, "admob_android");
    std::string admobIos = Member(j, "admob_ios");
    std::string videoAndroid = Member(j, "video_admob_android");
    std::string videoIos = Member(j, "video_admob_ios");
    // The build's own identifiers (ADMOB_ANDROID, ADMOB_IOS) are deployment settings.
    CUtils::SetAdmobAndroid(Either(admobAndroid, Settings::GetString("/ads/admob_android")));
    CUtils::SetAdmobIOS(Either(admobIos, Settings::GetString("/ads/admob_ios")));
    CUtils::SetVideoAdmobAndroid(videoAndroid);
    CUtils::SetVideoAdmobIOS(videoIos);
}

void ConnectServer::ApplyPromotion(const std::string& data) { PromoteController::instance->ApplyPromotion(data); }

}  // namespace snip
