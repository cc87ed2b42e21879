// snipsnack-server: the game's leaderboard and configuration server.
//
//   snipsnack-server --port 8080 --redis-port 6379 --docs server/sample
//
// Players register and get an id and a secret; a score report is accepted only with
// the player's own secret, for a known board and a value from 1 to 101, and at most
// --rate-limit reports per player in each --rate-window seconds. The server keeps no
// state of its own (see Store.h), so copies of it can stand side by side. It also
// serves the configuration documents of the --docs folder: GET /VERSION/FILE.
// Pages of the origins named by --allow-origin (the browser build of the game) may
// call it: their answers carry the CORS headers, and their preflight requests are
// answered; every other origin gets none, so browsers keep its pages out.
// The API is described in docs/server.md.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "Store.h"

namespace snipserver {
namespace {

using nlohmann::json;

struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    RedisAddress redis;
    std::string docs;
    std::set<std::string> boards{"normal", "time"};
    int rateLimit = 30;    // reports per player and window
    int rateWindow = 60;   // seconds
    int registerLimit = 20;  // registrations per client address and window
    int threads = 0;       // 0: 16 per core
    long long minValue = 1, maxValue = 101;
    std::set<std::string> allowOrigins;  // e.g. "http://127.0.0.1:8016"
};

thread_local std::unique_ptr<Store> tStore;
const Options* gOptions = nullptr;

Store& TheStore() {
    if (!tStore) tStore = std::make_unique<Store>(gOptions->redis);
    return *tStore;
}

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& error) { Reply(res, status, {{"error", error}}); }

bool IsHex(const std::string& s, size_t length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Every handler runs here: Redis down is 503, a malformed body 400.
template <class F>
void Guard(httplib::Response& res, F&& f) {
    try {
        f();
    } catch (const StoreDown& e) {
        std::fprintf(stderr, "snipsnack-server: %s\n", e.why.c_str());
        Fail(res, 503, "the store is not available");
    } catch (const json::exception&) {
        Fail(res, 400, "the body is not the expected JSON");
    }
}

void Register(const httplib::Request& req, httplib::Response& res) {
    Guard(res, [&] {
        long long count = TheStore().CountRequest("rate:{register:" + req.remote_addr + "}", gOptions->rateWindow);
        if (count > gOptions->registerLimit) return Fail(res, 429, "too many registrations");
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string id = RandomHex(16), secret = RandomHex(32);
            // Only a digest of the secret is kept: a copy of the store cannot report for anyone.
            if (TheStore().AddPlayer(id, Sha256Hex(secret))) return Reply(res, 201, {{"id", id}, {"secret", secret}});
        }
        Fail(res, 500, "could not make a player id");
    });
}

void ReportScore(const httplib::Request& req, httplib::Response& res) {
    Guard(res, [&] {
        json j = json::parse(req.body);
        std::string id = j.at("id").get<std::string>();
        std::string secret = j.at("secret").get<std::string>();
        std::string board = j.at("board").get<std::string>();
        const json& v = j.at("value");
        if (!IsHex(id, 32) || !IsHex(secret, 64)) return Fail(res, 403, "unknown player or wrong secret");
        if (!gOptions->boards.count(board)) return Fail(res, 404, "no such board");
        if (!v.is_number_integer()) return Fail(res, 400, "the value is not a whole number");
        long long value = v.get<long long>();
        if (value < gOptions->minValue || value > gOptions->maxValue)
            return Fail(res, 400, "the value is out of range");
        auto outcome = TheStore().CheckedReport(board, id, Sha256Hex(secret), value, gOptions->rateWindow,
                                                gOptions->rateLimit);
        if (outcome.kind == Store::ReportOutcome::TooMany) {
            res.set_header("Retry-After", std::to_string(gOptions->rateWindow));
            return Fail(res, 429, "too many reports");
        }
        // An unknown player and a wrong secret get the same answer.
        if (outcome.kind != Store::ReportOutcome::Accepted) return Fail(res, 403, "unknown player or wrong secret");
        Reply(res, 200, {{"accepted", true}, {"board", board}, {"best", outcome.best}, {"rank", outcome.rank}});
    });
}

void Top(const httplib::Request& req, httplib::Response& res) {
    Guard(res, [&] {
        std::string board = req.matches[1];
        if (!gOptions->boards.count(board)) return Fail(res, 404, "no such board");
        int count = 10;
        if (req.has_param("count")) {
            try {
                count = std::clamp(std::stoi(req.get_param_value("count")), 1, 100);
            } catch (const std::exception&) {
                return Fail(res, 400, "count is not a number");
            }
        }
        json entries = json::array();
        for (auto& e : TheStore().Top(board, count))
            entries.push_back({{"rank", e.rank}, {"id", e.id}, {"value", e.value}});
        Reply(res, 200, {{"board", board}, {"entries", entries}});
    });
}

void PlayerRank(const httplib::Request& req, httplib::Response& res) {
    Guard(res, [&] {
        std::string board = req.matches[1], id = req.matches[2];
        if (!gOptions->boards.count(board)) return Fail(res, 404, "no such board");
        auto e = TheStore().Rank(board, id);
        if (!e) return Fail(res, 404, "the player has no value on this board");
        Reply(res, 200, {{"board", board}, {"id", id}, {"rank", e->rank}, {"value", e->value}});
    });
}

// GET /VERSION/FILE from the documents folder. Both parts are plain names (the
// pattern admits no slash and no leading dot), so no request reaches outside it.
void Document(const httplib::Request& req, httplib::Response& res) {
    namespace fs = std::filesystem;
    fs::path file = fs::path(gOptions->docs) / std::string(req.matches[1]) / std::string(req.matches[2]);
    std::error_code ec;
    if (gOptions->docs.empty() || !fs::is_regular_file(file, ec) || fs::file_size(file, ec) > (4u << 20))
        return Fail(res, 404, "no such document");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    std::string ext = file.extension().string();
    const char* type = ext == ".png"    ? "image/png"
                       : ext == ".jpg"  ? "image/jpeg"
                       : ext == ".json" ? "application/json"
                                        : "text/plain; charset=utf-8";
    res.set_content(body.str(), type);
}

// CORS: the origin of a request, when it is one of --allow-origin.
bool AllowedOrigin(const httplib::Request& req) {
    return req.has_header("Origin") && gOptions->allowOrigins.count(req.get_header_value("Origin"));
}

// A browser asks before a POST with a JSON body (a preflight OPTIONS request). Only
// the methods and the header the game sends are allowed; the request itself then
// meets every check as any other.
httplib::Server::HandlerResponse Preflight(const httplib::Request& req, httplib::Response& res) {
    if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    if (!AllowedOrigin(req)) {
        Fail(res, 403, "this origin may not call the server");
        return httplib::Server::HandlerResponse::Handled;
    }
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Max-Age", "600");
    return httplib::Server::HandlerResponse::Handled;
}

// Every answer, errors included (the page reads the status and the error body too).
void AllowOrigin(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Vary", "Origin");
    if (AllowedOrigin(req)) res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
}

int Usage() {
    std::fprintf(stderr,
                 "usage: snipsnack-server [--host H] [--port P] [--redis-host H] [--redis-port P] [--redis-cluster yes]\n"
                 "                        [--docs DIR] [--boards a,b] [--rate-limit N] [--rate-window S]\n"
                 "                        [--threads N] [--allow-origin http://host:port,...]\n");
    return 64;
}

}  // namespace
}  // namespace snipserver

int main(int argc, char** argv) {
    using namespace snipserver;
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string v = argv[++i];
        try {
            if (k == "--host") o.host = v;
            else if (k == "--port") o.port = std::stoi(v);
            else if (k == "--redis-host") o.redis.host = v;
            else if (k == "--redis-port") o.redis.port = std::stoi(v);
            else if (k == "--redis-cluster") {
                if (v != "yes" && v != "no") return Usage();
                o.redis.cluster = v == "yes";
            }
            else if (k == "--docs") o.docs = v;
            else if (k == "--rate-limit") o.rateLimit = std::stoi(v);
            else if (k == "--rate-window") o.rateWindow = std::stoi(v);
            else if (k == "--register-limit") o.registerLimit = std::stoi(v);
            else if (k == "--threads") o.threads = std::stoi(v);
            else if (k == "--allow-origin") {
                std::stringstream ss(v);
                for (std::string origin; std::getline(ss, origin, ',');)
                    if (!origin.empty()) o.allowOrigins.insert(origin);
            } else if (k == "--boards") {
                o.boards.clear();
                std::stringstream ss(v);
                for (std::string b; std::getline(ss, b, ',');)
                    if (!b.empty()) o.boards.insert(b);
            } else return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    gOptions = &o;
    httplib::Server svr;
    // A worker serves one connection at a time, and an idle keep-alive connection holds
    // its worker until the keep-alive time-out: far more workers than cores, short idles.
    int threads = o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()) * 16);
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    svr.set_payload_max_length(4096);
    svr.set_read_timeout(5, 0);
    svr.set_write_timeout(5, 0);
    svr.set_keep_alive_timeout(2);
    svr.set_tcp_nodelay(true);  // answers are small: no waiting for the peer's delayed acknowledgement
    // The library closes a keep-alive connection after 5 requests by default: every
    // client would connect again all the time.
    svr.set_keep_alive_max_count(100000);
    // The library's own options set SO_REUSEPORT, which lets a second server on the same
    // port share its connections; SO_REUSEADDR alone makes that bind fail instead.
    int listener = -1;
    svr.set_socket_options([&listener](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listener = sock;
    });
    svr.set_pre_routing_handler(Preflight);
    svr.set_post_routing_handler(AllowOrigin);
    svr.Post("/api/v1/players", Register);
    svr.Post("/api/v1/scores", ReportScore);
    svr.Get(R"(/api/v1/boards/([A-Za-z0-9_-]+)/top)", Top);
    svr.Get(R"(/api/v1/boards/([A-Za-z0-9_-]+)/players/([0-9a-f]{32}))", PlayerRank);
    svr.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        Guard(res, [&] { TheStore().Ping() ? Reply(res, 200, {{"ok", true}}) : Fail(res, 503, "no answer"); });
    });
    svr.Get(R"(/([A-Za-z0-9_-][A-Za-z0-9_.-]*)/([A-Za-z0-9_-][A-Za-z0-9_.-]*))", Document);
    if (!svr.bind_to_port(o.host, o.port)) {
        std::fprintf(stderr, "snipsnack-server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    // The library listens with a backlog of 5: clients connecting together beyond that
    // lose their first SYN and wait a second for its retransmission. Listening again
    // on the bound socket only raises the backlog.
    if (listener >= 0) ::listen(listener, 1024);
    std::fprintf(stderr, "snipsnack-server: listening on http://%s:%d/ (Redis%s %s:%d)\n", o.host.c_str(), o.port,
                 o.redis.cluster ? " Cluster" : "", o.redis.host.c_str(), o.redis.port);
    svr.listen_after_bind();
    return 0;
}
