// snipsnack-server-load: a load bench for the leaderboard server.
//
//   snipsnack-server-load --port 8080 --players 2000 --threads 8 --seconds 10 [--forged 0.1]
//                         [--server-pid PID] [--reports-file FILE]
//   snipsnack-server-load --redis-port 6380 --fill 1000000     # players straight into Redis
//
// The first form registers the players, then sends score reports from several
// keep-alive connections for the given time and prints reports per second, latency
// percentiles and the answers (with the server's CPU seconds over the reports when it
// runs on this machine as PID; FILE is created when the reports begin, after the
// registrations); a share of the reports is forged (another player's
// secret) or out of range, and none of those may be accepted. At the end every accepted
// report is checked against the board: the player's best must be at least the value
// accepted (run it across a Redis restart to see that nothing accepted is lost).
// The second form writes players and both boards' entries the way the server does, to
// measure Redis memory per million players (INFO memory before and after).
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "../src/Store.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Player {
    std::string id, secret;
};

long long UsedMemory(redisContext* c) {
    auto* r = static_cast<redisReply*>(redisCommand(c, "INFO memory"));
    std::string text(r->str, r->len);
    freeReplyObject(r);
    auto at = text.find("used_memory:");
    return std::stoll(text.substr(at + 12));
}

// User and system time of a process of this machine (0 without one).
double CpuSeconds(int pid) {
    if (pid <= 0) return 0;
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // Fields after the command name (which may hold spaces, so from the last ')'):
    // state is the 3rd field, utime the 14th and stime the 15th.
    const char* p = std::strrchr(buf, ')');
    if (!p) return 0;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return 0;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

int Fill(int redisPort, long long count) {
    redisContext* c = redisConnect("127.0.0.1", redisPort);
    if (!c || c->err) {
        std::fprintf(stderr, "cannot reach Redis\n");
        return 1;
    }
    long long before = UsedMemory(c);
    std::mt19937_64 rng(7);
    const long long batch = 1000;
    for (long long done = 0; done < count; done += batch) {
        long long n = std::min(batch, count - done);
        for (long long i = 0; i < n; ++i) {
            char id[33];
            std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                          static_cast<unsigned long long>(rng()));
            std::string secretHash = snipserver::Sha256Hex(id);
            std::string pk = snipserver::PlayerKey(id);
            redisAppendCommand(c, "HSET %s secret %s created %d", pk.c_str(), secretHash.c_str(), 1766570000);
            redisAppendCommand(c, "ZADD %s %d %s", snipserver::BoardKey("normal").c_str(), static_cast<int>(rng() % 101 + 1), id);
            redisAppendCommand(c, "ZADD %s %d %s", snipserver::BoardKey("time").c_str(), static_cast<int>(rng() % 101 + 1), id);
        }
        for (long long i = 0; i < n * 3; ++i) {
            void* r = nullptr;
            redisGetReply(c, &r);
            freeReplyObject(r);
        }
    }
    long long after = UsedMemory(c);
    std::printf("{\"players\": %lld, \"usedMemoryBefore\": %lld, \"usedMemoryAfter\": %lld, \"bytesPerPlayer\": %.1f, "
                "\"mbPerMillionPlayers\": %.1f}\n",
                count, before, after, double(after - before) / double(count),
                double(after - before) / double(count) * 1e6 / (1024.0 * 1024.0));
    redisFree(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8080, redisPort = 6380, playersWanted = 2000, threads = 8;
    double seconds = 10, forgedShare = 0.1;
    long long fill = 0;
    int serverPid = 0;
    std::string reportsFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--port") port = std::stoi(v);
        else if (k == "--redis-port") redisPort = std::stoi(v);
        else if (k == "--players") playersWanted = std::stoi(v);
        else if (k == "--threads") threads = std::stoi(v);
        else if (k == "--seconds") seconds = std::stod(v);
        else if (k == "--forged") forgedShare = std::stod(v);
        else if (k == "--fill") fill = std::stoll(v);
        else if (k == "--server-pid") serverPid = std::stoi(v);
        else if (k == "--reports-file") reportsFile = v;
    }
    if (fill > 0) return Fill(redisPort, fill);

    // Register.
    std::vector<Player> players(static_cast<size_t>(playersWanted));
    {
        std::atomic<int> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                httplib::Client cli("127.0.0.1", port);
                cli.set_keep_alive(true);
                cli.set_tcp_nodelay(true);
                for (int i; (i = next++) < playersWanted;) {
                    // Until this player is registered (Redis may be restarting).
                    for (;;) {
                        auto r = cli.Post("/api/v1/players", "{}", "application/json");
                        if (r && r->status == 201) {
                            json j = json::parse(r->body);
                            players[static_cast<size_t>(i)] = {j["id"], j["secret"]};
                            break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }
            });
        for (auto& t : pool) t.join();
    }

    // Report.
    struct Result {
        std::vector<double> latencyMs;
        std::map<int, long long> statuses;
        long long forgedAccepted = 0, forgedSent = 0;
        std::map<std::pair<int, int>, int> bestAccepted;  // (player, board) -> value
    };
    std::vector<Result> results(static_cast<size_t>(threads));
    double cpuBefore = CpuSeconds(serverPid);
    if (!reportsFile.empty()) std::fclose(std::fopen(reportsFile.c_str(), "w"));
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto started = Clock::now();
    {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                Result& res = results[static_cast<size_t>(t)];
                std::mt19937 rng(static_cast<unsigned>(t) * 7919u + 1u);
                httplib::Client cli("127.0.0.1", port);
                cli.set_keep_alive(true);
                cli.set_tcp_nodelay(true);
                const char* boards[] = {"normal", "time"};
                while (Clock::now() < end) {
                    int p = static_cast<int>(rng() % players.size());
                    int b = static_cast<int>(rng() % 2);
                    int value = static_cast<int>(rng() % 101) + 1;
                    bool forged = (rng() % 1000) < forgedShare * 1000;
                    json body = {{"id", players[static_cast<size_t>(p)].id},
                                 {"secret", players[static_cast<size_t>(p)].secret},
                                 {"board", boards[b]},
                                 {"value", value}};
                    if (forged) {
                        if (rng() % 2) body["secret"] = players[(static_cast<size_t>(p) + 1) % players.size()].secret;
                        else body["value"] = rng() % 2 ? 0 : 102;
                    }
                    auto t0 = Clock::now();
                    auto r = cli.Post("/api/v1/scores", body.dump(), "application/json");
                    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                    int status = r ? r->status : 0;
                    res.latencyMs.push_back(ms);
                    ++res.statuses[status];
                    if (forged) {
                        ++res.forgedSent;
                        if (status == 200) ++res.forgedAccepted;
                    } else if (status == 200) {
                        int& best = res.bestAccepted[{p, b}];
                        best = std::max(best, value);
                    }
                }
            });
        for (auto& t : pool) t.join();
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    double serverCpu = CpuSeconds(serverPid) - cpuBefore;

    std::vector<double> lat;
    std::map<int, long long> statuses;
    std::map<std::pair<int, int>, int> best;
    long long forgedAccepted = 0, forgedSent = 0;
    for (auto& r : results) {
        lat.insert(lat.end(), r.latencyMs.begin(), r.latencyMs.end());
        for (auto [s, n] : r.statuses) statuses[s] += n;
        for (auto [k, v] : r.bestAccepted) best[k] = std::max(best[k], v);
        forgedAccepted += r.forgedAccepted;
        forgedSent += r.forgedSent;
    }
    std::sort(lat.begin(), lat.end());
    auto pct = [&](double q) { return lat.empty() ? 0.0 : lat[std::min(lat.size() - 1, size_t(q * lat.size()))]; };

    // Every accepted report is on the board.
    long long lost = 0, checked = 0;
    {
        httplib::Client cli("127.0.0.1", port);
        cli.set_keep_alive(true);
        const char* boards[] = {"normal", "time"};
        for (auto [k, v] : best) {
            auto r = cli.Get(("/api/v1/boards/" + std::string(boards[k.second]) + "/players/" +
                              players[static_cast<size_t>(k.first)].id)
                                 .c_str());
            ++checked;
            if (!r || r->status != 200 || json::parse(r->body)["value"].get<int>() < v) ++lost;
        }
    }
    json statusJson = json::object();
    long long answered = 0;  // status 0: no answer (connection refused or cut)
    for (auto [s, n] : statuses) {
        statusJson[std::to_string(s)] = n;
        if (s != 0) answered += n;
    }
    std::printf("%s\n", json{{"seconds", elapsed},
                             {"requests", lat.size()},
                             {"answered", answered},
                             {"answeredPerSecond", answered / elapsed},
                             {"serverCpuSeconds", serverCpu},
                             {"answeredPerCpuSecond", serverCpu > 0 ? answered / serverCpu : 0.0},
                             {"p50ms", pct(0.50)},
                             {"p99ms", pct(0.99)},
                             {"maxms", lat.empty() ? 0.0 : lat.back()},
                             {"statuses", statusJson},
                             {"forgedSent", forgedSent},
                             {"forgedAccepted", forgedAccepted},
                             {"acceptedChecked", checked},
                             {"acceptedLost", lost}}
                            .dump()
                            .c_str());
    return forgedAccepted == 0 && lost == 0 ? 0 : 1;
}
