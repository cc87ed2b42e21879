/*
 * Each public call builds a JSON request, hands it to Http::Send and keeps the returned HttpCall
 * in `calls_` until a later request sweeps it out. The answer handlers turn a failed request, or a
 * body that does not parse, into a plain `false` for the caller. The id and secret in the
 * preference store are what counts as being signed in: registration writes them, reports send them
 * and a 403 answer to a report removes them.
 */
#include "online/HttpGameServices.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/CPlayerPrefs.h"

namespace snip {

namespace {
using nlohmann::json;

constexpr long kConnectMs = 3000, kTotalMs = 8000;

HttpRequest Post(const std::string& url, const json& body) {
    HttpRequest r;
    r.url = url;
    r.method = "POST";
    r.body = body.dump();
    r.headers = {"Content-Type: application/json"};
    r.connectTimeoutMs = kConnectMs;
    r.timeoutMs = kTotalMs;
    r.maxBodyBytes = 64 << 10;
    return r;
}

HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    r.connectTimeoutMs = kConnectMs;
    r.timeoutMs = kTotalMs;
    r.maxBodyBytes = 64 << 10;
    return r;
}

// Parses without exceptions: a malformed body becomes a null json, which fails the handlers'
// is_object() check just as a failed request does.
json Parse(const HttpResponse& r) {
    json j = json::parse(r.body, nullptr, false);
    return j.is_discarded() ? json() : j;
}
}  // namespace

HttpGameServices::HttpGameServices(std::string serverUrl) : url_(std::move(serverUrl)) {
    // The API paths are appended without a leading slash, so "host:8080" becomes "host:8080/" and
    // an address that already ends in one is left alone.
    if (!url_.empty() && url_.back() != '/') url_ += '/';
}

// The secret is the player's only key to their scores: kept in the enciphered store,
// never logged.
bool HttpGameServices::IsSignedIn() const {
    return !CPlayerPrefs::GetString(kIdKey, "").empty() && !CPlayerPrefs::GetString(kSecretKey, "").empty();
}

// Finished calls stay in `calls_` until the next Keep, so the size of the list would count too
// many.
int HttpGameServices::pending() const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const HttpCall& c) { return !c.done(); }));
}

// Sweeps out finished calls before adding the new one, so the list stays short without a handler
// removing its own call. The returned reference holds only until the next Keep, which may move the
// elements.
HttpCall& HttpGameServices::Keep(HttpCall call) {
    std::erase_if(calls_, [](const HttpCall& c) { return c.done(); });
    calls_.push_back(std::move(call));
    return calls_.back();
}

void HttpGameServices::SignIn(Done done) {
    if (IsSignedIn()) {
        if (done) done(true);
        return;
    }
    // One registration at a time; later sign-ins wait for its answer.
    waitingForSignIn_.push_back(std::move(done));
    // Three sign-ins during one registration send one request, and all three callbacks get its
    // result.
    if (registering_) return;
    registering_ = true;
    Keep(Http::Send(Post(url_ + "api/v1/players", json::object()), [this](const HttpResponse& r) {
        // Cleared before the callbacks run, so one that signs in again after a failure can start a
        // new registration.
        registering_ = false;
        json j = r.ok ? Parse(r) : json();
        // Both parts must be non-empty before either is stored, since IsSignedIn needs the two
        // together.
        bool ok = j.is_object() && j.value("id", "") != "" && j.value("secret", "") != "";
        if (ok) {
            CPlayerPrefs::SetString(kIdKey, j["id"].get<std::string>());
            CPlayerPrefs::SetString(kSecretKey, j["secret"].get<std::string>());
        } else if (debug_) {
            Log::Info("Leaderboard server: registration failed (" + (r.ok ? "unexpected answer" : r.error) + ")");
        }
        // The exchange empties the member first: a callback that calls SignIn adds to the fresh
        // list, not to the one being walked.
        for (Done& d : std::exchange(waitingForSignIn_, {}))
            if (d) d(ok);
    }));
}

void HttpGameServices::ReportScore(std::int64_t value, const std::string& board, Done done) {
    // Nothing is queued or sent without an id and secret; the caller has to sign in and report
    // again.
    if (!IsSignedIn()) {
        if (done) done(false);
        return;
    }
    json body = {{"id", CPlayerPrefs::GetString(kIdKey, "")},
                 {"secret", CPlayerPrefs::GetString(kSecretKey, "")},
                 {"board", board},
                 {"value", value}};
    // Copied so that the handler works on its own values and needs no pointer to this client.
    bool debug = debug_;
    Keep(Http::Send(Post(url_ + "api/v1/scores", body), [done, board, value, debug](const HttpResponse& r) {
        json j = r.ok ? Parse(r) : json();
        bool ok = j.is_object() && j.value("accepted", false);
        // 403: the server does not know this id and secret (its store was reset). They are
        // of no more use: forgotten, so the next sign-in registers afresh and the reports
        // still due go out under the new id.
        if (r.status == 403) {
            CPlayerPrefs::DeleteKey(kIdKey);
            CPlayerPrefs::DeleteKey(kSecretKey);
        }
        if (debug)
            Log::Info("Leaderboard server: " + board + " " + std::to_string(value) +
                      (ok ? " accepted" : " not accepted (" + (r.ok ? std::string("unexpected answer") : r.error) + ")"));
        // Runs after a 403 has removed the keys, so a retry made from `done` finds no id and ends
        // at once with false instead of repeating the refused request.
        if (done) done(ok);
    }));
}

void HttpGameServices::LoadBoard(const std::string& board, BoardDone done) {
    // Loading needs no sign-in; with an empty id no line is marked as the player's own.
    std::string self = CPlayerPrefs::GetString(kIdKey, "");
    bool debug = debug_;
    Keep(Http::Send(Get(url_ + "api/v1/boards/" + board + "/top?count=10"), [done, self, board, debug](const HttpResponse& r) {
        json j = r.ok ? Parse(r) : json();
        std::vector<BoardEntry> lines;
        // An empty array is still a success, which the dialog words differently from a failed
        // load.
        bool ok = j.is_object() && j.contains("entries") && j["entries"].is_array();
        if (ok) {
            for (const json& e : j["entries"]) {
                if (!e.is_object()) continue;
                BoardEntry line;
                line.rank = e.value("rank", std::int64_t{0});
                line.value = e.value("value", std::int64_t{0});
                std::string id = e.value("id", "");
                line.self = !self.empty() && id == self;
                // An id "a1b2c3d4e5" shows as "Player a1b2c3"; a shorter id is shown whole.
                line.player = line.self ? "You" : "Player " + id.substr(0, 6);
                lines.push_back(std::move(line));
            }
        }
        if (debug) {
            // The log reads `lines`, so it has to come before they are moved into `done`.
            auto mine = std::find_if(lines.begin(), lines.end(), [](const BoardEntry& e) { return e.self; });
            Log::Info("Leaderboard server: " + board + " board " +
                      (!ok     ? "not loaded (" + (r.ok ? std::string("unexpected answer") : r.error) + ")"
                       : mine != lines.end()
                           ? "loaded, " + std::to_string(lines.size()) + " lines, yours: rank " +
                                 std::to_string(mine->rank) + " level " + std::to_string(mine->value)
                           : "loaded, " + std::to_string(lines.size()) + " lines, none yours"));
        }
        if (done) done(ok, std::move(lines));
    }));
}

}  // namespace snip
