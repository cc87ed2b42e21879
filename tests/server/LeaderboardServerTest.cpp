// The leaderboard server against a real Redis, both started by the test on free
// loopback ports: only the player's own secret writes their scores, values are checked,
// a flood is cut off per player, Redis down answers 503 while the game keeps its report
// due and sends it once Redis is back (with nothing accepted before lost), and the
// configuration documents are served from their folder and nowhere else; pages of the
// allowed origins get the CORS headers and no more rights; against a
// Redis Cluster every key lands on the node of its slot, and a moved board is followed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/net/Http.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Settings.h"
#include "online/GameServices.h"
#include "online/HttpGameServices.h"
#include "online/LeaderBoard.h"
#include "framework/CUtils.h"
#include "support/RunProgram.h"
#include "support/ServerProcesses.h"
#include "support/TestApp.h"

namespace snip {
namespace {

using nlohmann::json;

// Blocks until the call is done or ten seconds have passed. Calls finish through Http::Poll, so
// sleeping without polling would not bring the answer in.
HttpResponse Await(HttpCall call) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!call.done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Http::Poll();
    }
    // After a timeout this hands back whatever the call holds; the caller's status check is what
    // reports it.
    return call.response();
}

// One request as a browser sends it, on its own connection; the whole answer with its
// header lines (the game's Http hands no headers over).
std::string BrowserExchange(int port, const std::string& method, const std::string& path, const std::string& origin,
                            const std::string& body = "", const std::string& extra = "") {
    // A plain blocking socket to the loopback address. If the connection fails the answer stays
    // empty, and the caller's comparison with the status line fails.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Limits each receive to five seconds, so a server that goes silent cannot hang the test.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // "Connection: close" makes the server end the connection after its answer, which is what
        // ends the receive loop below. An empty origin leaves the Origin line out altogether, and
        // extra must bring its own line ends.
        std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                          (origin.empty() ? "" : "Origin: " + origin + "\r\n") + extra +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        char buf[4096];
        // recv gives 0 when the server closes and -1 on an error or the time limit; either ends
        // the loop, and what has arrived so far is kept.
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

// Gives each test its own Redis and document folder. The leaderboard server is not started in
// SetUp, because the tests need different command line options or, for the cluster, another Redis.
class LeaderboardServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves SetUp at once and the test body does not run.
        if (!test::RedisAvailable()) GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)";
        docs_ = std::filesystem::temp_directory_path() / ("snip_docs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(docs_ / "v1");
        std::ofstream(docs_ / "v1" / "config.txt") << R"({"admob_ios": "from-server"})";
        // Lies beside the version folder, inside the folder given to the server, so a request that
        // gets hold of it shows that the folder rule failed.
        std::ofstream(docs_ / "secret.txt") << "outside the version folders";
        ASSERT_TRUE(redis.Start());
    }
    // Runs after a skipped SetUp too, when docs_ is still empty; the error code keeps remove_all
    // from throwing.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(docs_, ec);
    }
    void StartServer(const std::vector<std::string>& extra = {}) { ASSERT_TRUE(server.Start(redis.port(), docs_.string(), extra)); }
    // Returns the server's answer, which carries the id and the secret that the player's later
    // reports need.
    json Register() {
        HttpRequest r{.url = server.Url("api/v1/players"), .method = "POST", .body = "{}"};
        HttpResponse a = Await(Http::Send(r));
        EXPECT_EQ(a.status, 201) << a.error;
        return json::parse(a.body);
    }
    // Takes the body as raw text, so a test can send broken JSON or leave fields out; the overload
    // below builds a complete report and passes it here.
    HttpResponse Report(const std::string& body) {
        return Await(Http::Send({.url = server.Url("api/v1/scores"), .method = "POST", .body = body}));
    }
    HttpResponse Report(const json& player, const json& value, const std::string& board = "normal") {
        return Report(json{{"id", player["id"]}, {"secret", player["secret"]}, {"board", board}, {"value", value}}.dump());
    }
    // The parse does not throw: a body that is not JSON gives a discarded value, so error answers
    // and plain documents can be fetched just for their status.
    json Get(const std::string& path, long* status = nullptr) {
        HttpResponse r = Await(Http::Send({.url = server.Url(path)}));
        if (status) *status = r.status;
        return json::parse(r.body, nullptr, false);
    }

    std::filesystem::path docs_;
    // Declared before the server and so destroyed after it: members go in reverse order, and the
    // server does not outlive its Redis object.
    test::RedisProcess redis;
    test::LeaderboardServerProcess server;
};

// Sends one good report, then a table of bad ones, and reads the board afterwards: a refusal
// counts only if the status is right and the stored values are untouched.
TEST_F(LeaderboardServerTest, OnlyTheOwnSecretAndValuesFromOneTo101AreAccepted) {
    StartServer();
    json a = Register(), b = Register();
    EXPECT_NE(a["id"], b["id"]);
    EXPECT_EQ(Report(a, 5).status, 200);
    json forged = {{"id", b["id"]}, {"secret", a["secret"]}};
    json wrong = {{"id", a["id"]}, {"secret", std::string(64, '0')}};
    json unknown = {{"id", std::string(32, 'a')}, {"secret", a["secret"]}};
    struct Case {
        std::string body;
        long status;
    };
    // A wrong identity gives 403, a bad or missing field 400 and an unknown board 404. The values
    // 0 and 102 lie just outside the range, while 50.5 and "50" are refused for their type. The
    // forged rows send 100, which would show at the top of the board if it got in.
    const Case cases[] = {
        {json{{"id", b["id"]}, {"secret", a["secret"]}, {"board", "normal"}, {"value", 100}}.dump(), 403},
        {json{{"id", a["id"]}, {"secret", std::string(64, '0')}, {"board", "normal"}, {"value", 100}}.dump(), 403},
        {json{{"id", std::string(32, 'a')}, {"secret", a["secret"]}, {"board", "normal"}, {"value", 100}}.dump(), 403},
        {json{{"id", a["id"]}, {"secret", "short"}, {"board", "normal"}, {"value", 100}}.dump(), 403},
        {json{{"id", a["id"]}, {"secret", a["secret"]}, {"board", "normal"}, {"value", 0}}.dump(), 400},
        {json{{"id", a["id"]}, {"secret", a["secret"]}, {"board", "normal"}, {"value", 102}}.dump(), 400},
        {json{{"id", a["id"]}, {"secret", a["secret"]}, {"board", "normal"}, {"value", -5}}.dump(), 400},
        {json{{"id", a["id"]}, {"secret", a["secret"]}, {"board", "normal"}, {"value", 50.5}}.dump(), 400},
        {json{{"id", a["id"]}, {"secret", a["secret"]}, {"board", "normal"}, {"value", "50"}}.dump(), 400},
        {json{{"id", a["id"]}, {"secret", a["secret"]}, {"board", "other"}, {"value", 50}}.dump(), 404},
        {json{{"id", a["id"]}, {"secret", a["secret"]}, {"value", 50}}.dump(), 400},
        {"{not json", 400},
    };
    for (const Case& c : cases) EXPECT_EQ(Report(c.body).status, c.status) << c.body;
    EXPECT_EQ(Report(a, 3).status, 200);  // lower than the best: accepted, changes nothing
    // The upper limit itself is accepted, and 101 beats the other player's 5, hence rank 1.
    HttpResponse top = Report(b, 101);
    EXPECT_EQ(top.status, 200);
    EXPECT_EQ(json::parse(top.body)["rank"], 1);

    json board = Get("api/v1/boards/normal/top");
    // Two players, two entries: the reports of 5 and then 3 by the same player left one entry,
    // still at 5.
    ASSERT_EQ(board["entries"].size(), 2u);
    EXPECT_EQ(board["entries"][0]["id"], b["id"]);
    EXPECT_EQ(board["entries"][0]["value"], 101);
    EXPECT_EQ(board["entries"][1]["value"], 5) << "no forged or out-of-range report got in";
    json rank = Get("api/v1/boards/normal/players/" + a["id"].get<std::string>());
    EXPECT_EQ(rank["rank"], 2);
    // Only a digest of the secret is stored.
    std::string stored = redis.Cli("HGETALL 'player:{" + a["id"].get<std::string>() + "}'");
    EXPECT_EQ(stored.find(a["secret"].get<std::string>()), std::string::npos) << stored;
    // Finding the field name proves that the record was really read; an empty reply would pass the
    // check above as well.
    EXPECT_NE(stored.find("secret"), std::string::npos) << stored;

    // Documents: the version folders of the folder, nothing else.
    long status = 0;
    HttpResponse doc = Await(Http::Send({.url = server.Url("v1/config.txt")}));
    EXPECT_EQ(doc.status, 200);
    EXPECT_EQ(doc.body, R"({"admob_ios": "from-server"})");
    // Tries the file beside the version folder directly, through a parent step, and through the
    // same step percent-encoded (%2e is a dot), then a dot name and a version folder that does not
    // exist.
    for (const char* path : {"secret.txt", "v1/../secret.txt", "v1/%2e%2e/secret.txt", "v1/.x",
                             "v2/config.txt"}) {
        Get(path, &status);
        EXPECT_EQ(status, 404) << path;
    }
}

// The fixture's own Redis also runs here but is not used: the server is pointed at the first of
// three further nodes and has to find the others through the cluster.
TEST_F(LeaderboardServerTest, AgainstARedisClusterKeysLandOnTheirNodesAndAMovedBoardIsFollowed) {
    test::RedisProcess nodes[3]{test::RedisProcess(true), test::RedisProcess(true), test::RedisProcess(true)};
    for (auto& n : nodes) ASSERT_TRUE(n.Start());
    ASSERT_TRUE(test::MakeRedisCluster({&nodes[0], &nodes[1], &nodes[2]}));
    // One worker: the slot table it read first is out of date after the move below.
    ASSERT_TRUE(server.Start(nodes[0].port(), docs_.string(), {"--redis-cluster", "yes", "--threads", "1"}));
    // Adds up how many MOVED redirects the nodes have sent, from lines such as
    // "errorstat_MOVED:count=3". The 22 skips the text up to the number. A node without that line
    // adds 0.
    auto movedAnswers = [&] {
        int moved = 0;
        for (auto& n : nodes) {
            std::string stats = n.Cli("info errorstats");
            size_t at = stats.find("errorstat_MOVED:count=");
            if (at != std::string::npos) moved += std::atoi(stats.c_str() + at + 22);
        }
        return moved;
    };
    std::vector<json> players;
    for (int i = 0; i < 6; ++i) players.push_back(Register());
    // The normal board gets 10 to 15 and the time board 60 to 65, so the 90 and 95 reported after
    // the move must come out on top.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Report(players[i], 10 + i).status, 200);
        EXPECT_EQ(Report(players[i], 60 + i, "time").status, 200);
    }
    EXPECT_EQ(Report({{"id", players[0]["id"]}, {"secret", players[1]["secret"]}}, 100).status, 403);
    // Has to be read before the move, since the counters keep adding up.
    EXPECT_EQ(movedAnswers(), 0) << "every command went straight to the node of its key's slot";

    // Each key is on one node only (a node lists only its own keys); a player's keys
    // share one.
    auto keysOf = [&](int n) {
        std::set<std::string> out;
        // KEYS covers just the node it is sent to, which is what lets nodeOf tell where a key
        // lives.
        std::istringstream lines(nodes[n].Cli("keys '*'"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) out.insert(line);
        return out;
    };
    // Gives the index of the node holding the key and fails the test unless exactly one does; with
    // no holder the result is -1.
    auto nodeOf = [&](const std::string& key) {
        int at = -1, holders = 0;
        for (int n = 0; n < 3; ++n)
            if (keysOf(n).count(key)) at = n, ++holders;
        EXPECT_EQ(holders, 1) << key;
        return at;
    };
    // Redis Cluster hashes just the text between the braces, so "rate:{id}" and "player:{id}" get
    // the same slot and therefore the same node.
    for (const json& p : players) {
        std::string id = p["id"].get<std::string>();
        EXPECT_EQ(nodeOf("rate:{" + id + "}"), nodeOf("player:{" + id + "}")) << id;
    }
    int boards = nodeOf("board:{normal}");
    // Fatal, because -1 would be used as an array index further down.
    ASSERT_GE(boards, 0);
    EXPECT_EQ(nodeOf("board:{time}"), boards) << "slots 136 and 3083, both in the first third";

    // Move that node's lowest 137 slots (up to the normal board's, 136) to another: the
    // next report is redirected and then goes there.
    auto id = [&](int n) {
        // redis-cli ends its reply with a line break, which would cut the shell command built
        // below in two, so it is trimmed.
        std::string t = nodes[n].Cli("cluster myid");
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        return t;
    };
    // The next node round the ring: 0 gives 1, and 2 gives 0.
    int target = (boards + 1) % 3;
    // Slots 0 to 136 make 137, so the normal board moves and the time board at 3083 stays.
    // --cluster-yes answers the prompt, and the timeout stops a stuck reshard from hanging the
    // test.
    std::string cmd = "timeout 60 redis-cli --cluster reshard 127.0.0.1:" + std::to_string(nodes[0].port()) +
                      " --cluster-from " + id(boards) + " --cluster-to " + id(target) +
                      " --cluster-slots 137 --cluster-yes >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Confirms that the move happened as planned; otherwise the reports below would prove nothing
    // about redirects.
    ASSERT_EQ(nodeOf("board:{normal}"), target);
    EXPECT_EQ(nodeOf("board:{time}"), boards);
    EXPECT_EQ(Report(players[0], 90).status, 200);
    EXPECT_EQ(Report(players[1], 95, "time").status, 200);
    EXPECT_GT(movedAnswers(), 0) << "the server's slot table was out of date";
    json top = Get("api/v1/boards/normal/top");
    // Still six entries: the move lost none, and the new 90 raised player 0's old 10 instead of
    // adding a seventh. The refused report of 100 would have stood above the 90.
    ASSERT_EQ(top["entries"].size(), 6u);
    EXPECT_EQ(top["entries"][0]["value"], 90);
    EXPECT_EQ(Get("api/v1/boards/time/players/" + players[1]["id"].get<std::string>())["rank"], 1);
}

// The browser build calls the server from its page: only the allowed origins get the
// CORS headers (on errors too, so the page reads why), and a preflight never lets a
// report past the checks every report meets.
TEST_F(LeaderboardServerTest, OnlyAllowedOriginsGetCorsHeadersAndTheChecksStay) {
    // The last case below appends a digit to page, giving port 80160, so an origin check that
    // compares just the beginning would be caught.
    const std::string page = "http://127.0.0.1:8016", other = "http://elsewhere.example";
    // Two origins in one comma-separated option; the page has to be recognised as one item of the
    // list.
    StartServer({"--allow-origin", page + ",http://127.0.0.1:9"});
    json a = Register();
    // Header lines, not a request body: they go into the cases' extra field and so must end with a
    // line break.
    const std::string body = "Content-Type: application/json\r\n";
    const std::string forged = nlohmann::json{{"id", a["id"]}, {"secret", std::string(64, '0')}, {"board", "normal"}, {"value", 99}}.dump();
    const std::string good = nlohmann::json{{"id", a["id"]}, {"secret", a["secret"]}, {"board", "normal"}, {"value", 7}}.dump();
    // The question a browser asks by itself before it sends a JSON POST to another origin.
    const std::string preflight = "Access-Control-Request-Method: POST\r\nAccess-Control-Request-Headers: content-type\r\n";
    struct Case {
        const char* name;
        std::string method, path, origin, body, extra;
        std::string status;  // the start of the answer
        bool allowed;        // Access-Control-Allow-Origin names the page
    };
    // The cases run in order against one server. A good report from another origin still gets 200:
    // withholding the headers stops the browser page from reading the answer, while the id and
    // secret decide whether the report counts.
    const Case cases[] = {
        {"preflight of a report", "OPTIONS", "/api/v1/scores", page, "", preflight, "HTTP/1.1 204", true},
        {"preflight from another origin", "OPTIONS", "/api/v1/scores", other, "", preflight, "HTTP/1.1 403", false},
        {"preflight with no origin", "OPTIONS", "/api/v1/scores", "", "", preflight, "HTTP/1.1 403", false},
        {"forged report from the page", "POST", "/api/v1/scores", page, forged, body, "HTTP/1.1 403", true},
        {"good report from the page", "POST", "/api/v1/scores", page, good, body, "HTTP/1.1 200", true},
        {"good report from another origin", "POST", "/api/v1/scores", other, good, body, "HTTP/1.1 200", false},
        {"a board from the page", "GET", "/api/v1/boards/normal/top", page, "", "", "HTTP/1.1 200", true},
        {"a missing document from the page", "GET", "/v1/none.txt", page, "", "", "HTTP/1.1 404", true},
        {"a document from another origin", "GET", "/v1/config.txt", other, "", "", "HTTP/1.1 200", false},
        {"an origin that only starts like the page", "GET", "/v1/config.txt", page + "0", "", "", "HTTP/1.1 200", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer = BrowserExchange(server.port(), c.method, c.path, c.origin, c.body, c.extra);
        EXPECT_TRUE(answer.starts_with(c.status)) << answer;
        // The line break belongs to the search text, so a longer origin that begins like the page
        // does not match.
        EXPECT_EQ(answer.find("Access-Control-Allow-Origin: " + page + "\r\n") != std::string::npos, c.allowed) << answer;
        if (c.allowed) {
            // The answer differs by origin, and Vary tells caches not to reuse one origin's copy
            // for another.
            EXPECT_NE(answer.find("Vary: Origin"), std::string::npos) << answer;
        } else {
            // Stricter than the check above: the header must be absent, not merely name some other
            // origin or a wildcard.
            EXPECT_EQ(answer.find("Access-Control-Allow-Origin"), std::string::npos) << answer;
        }
        if (c.method == "OPTIONS" && c.allowed) {
            EXPECT_NE(answer.find("Access-Control-Allow-Methods: GET, POST"), std::string::npos) << answer;
            EXPECT_NE(answer.find("Access-Control-Allow-Headers: Content-Type"), std::string::npos) << answer;
        }
    }
    // Only the good reports counted: the best is 7, the forged 99 never came through.
    json board = Get("api/v1/boards/normal/top");
    // The good report was sent twice, from two origins, and still makes one entry.
    ASSERT_EQ(board["entries"].size(), 1u) << board.dump();
    EXPECT_EQ(board["entries"][0]["value"], 7);
}

// Five reports are allowed per 60 seconds, a window long enough that it should not run out while
// the twelve are sent.
TEST_F(LeaderboardServerTest, AFloodIsCutOffPerPlayer) {
    StartServer({"--rate-limit", "5", "--rate-window", "60"});
    json a = Register(), b = Register();
    int accepted = 0, refused = 0;
    // The values rise with each report: 1 to 5 are accepted and 6 to 12 refused. A refused report
    // that was stored anyway would show up as a best above 5 at the end.
    for (int i = 1; i <= 12; ++i) {
        long s = Report(a, i).status;
        accepted += s == 200;
        refused += s == 429;
    }
    EXPECT_EQ(accepted, 5);
    EXPECT_EQ(refused, 7);
    EXPECT_EQ(Report(b, 9).status, 200) << "another player is not held back";
    EXPECT_EQ(Get("api/v1/boards/normal/players/" + a["id"].get<std::string>())["value"], 5);
}

// Follows one player through an outage and then through the loss of the server's data, with the
// real client running inside a test app. The steps build on each other, since the stored flags, id
// and unlocked level carry over.
TEST_F(LeaderboardServerTest, RedisDownThenBackTheGameReportsAgainAndNothingAcceptedIsLost) {
    StartServer();
    PlayerPrefs::OpenInMemory();
    CPlayerPrefs::useRijndael(true);
    // Set before the LeaderBoard object exists, so that it starts with the HTTP client and this
    // server's address.
    Settings::Use({{"leaderboard", {{"client", "http"}, {"serverUrl", server.Url()}}}});
    test::TestApp t;
    // Runs the app one frame at a time until the condition holds or ten seconds pass. The
    // condition is tested once more at the end, so one met in the last frame still counts.
    auto frames = [&](auto until) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!until() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            t.Frames(1);
        }
        return until();
    };
    auto* lb = t.scene().CreateObject("LeaderBoard")->AddComponent<LeaderBoard>();
    // Looked up anew on each use, because the active service can change during the test. The cast
    // gives null when there is none or it is of another kind, and settled then reads as false.
    auto client = [] { return dynamic_cast<HttpGameServices*>(GameServices::Active()); };
    // Nothing under way and both upload flags set. Pending alone would not do, as it also reaches
    // 0 after refused reports.
    auto settled = [&] {
        return client() && client()->pending() == 0 && PlayerPrefs::GetInt("ScoreUploaded", 0) == 1 &&
               PlayerPrefs::GetInt("ScoreUploaded1", 0) == 1;
    };
    ASSERT_TRUE(frames(settled)) << "sign-in, then both boards";
    std::string id = CPlayerPrefs::GetString(HttpGameServices::kIdKey, "");
    ASSERT_EQ(id.size(), 32u);
    EXPECT_TRUE(lb->localUserAuthenticated);

    CPlayerPrefs::SetInt("unlocked_level", 4);
    lb->UploadScoreToLeaderBoard(4, 1);
    ASSERT_TRUE(frames(settled));

    redis.Stop();
    CPlayerPrefs::SetInt("unlocked_level", 6);
    lb->UploadScoreToLeaderBoard(6, 1);
    // The two reports, then the retries, all answered 503.
    ASSERT_TRUE(frames([&] { return client()->pending() == 0; }));
    // The flag has to stay 0, because it is what marks the score as unsent.
    EXPECT_EQ(PlayerPrefs::GetInt("ScoreUploaded", 0), 0) << "still due";
    long status = 0;
    Get("api/v1/boards/normal/top", &status);
    EXPECT_EQ(status, 503);

    ASSERT_TRUE(redis.Start());
    // Each try sends a real request and waits for its answer, so the ten-second limit is checked
    // between tries and not within one.
    ASSERT_TRUE(frames([&] {
        long s = 0;
        Get("health", &s);
        return s == 200;
    })) << "the server answers again once Redis has loaded its file";
    // Shows 4 and not 6: the report made during the outage was refused and left no trace on the
    // board.
    EXPECT_EQ(Get("api/v1/boards/normal/players/" + id)["value"], 4) << "the accepted report survived the restart";
    // The next win reports again; this time it is accepted.
    CPlayerPrefs::SetInt("unlocked_level", 7);
    lb->UploadScoreToLeaderBoard(7, 1);
    ASSERT_TRUE(frames(settled));
    EXPECT_EQ(Get("api/v1/boards/normal/players/" + id)["value"], 7);

    // The server's store loses the player: the next report is refused, the id and secret
    // are forgotten, and the next start registers again and sends what is due.
    redis.Cli("FLUSHALL");
    // The value is unchanged, but the server no longer knows the player, so the report fails on
    // identity and not on the score.
    lb->UploadScoreToLeaderBoard(7, 1);
    ASSERT_TRUE(frames([&] { return client()->pending() == 0; }));
    EXPECT_FALSE(client()->IsSignedIn());
    EXPECT_EQ(PlayerPrefs::GetInt("ScoreUploaded", 0), 0);
    // Stands in for a restart of the game: the old object goes before a new one signs in. lb must
    // not be used after this.
    DestroyImmediate(lb->gameObject());
    t.scene().CreateObject("LeaderBoard again")->AddComponent<LeaderBoard>();
    ASSERT_TRUE(frames(settled));
    std::string newId = CPlayerPrefs::GetString(HttpGameServices::kIdKey, "");
    EXPECT_NE(newId, id);
    // No upload is called after the second start, so the 7 comes from what was still due.
    EXPECT_EQ(Get("api/v1/boards/normal/players/" + newId)["value"], 7);
    // The active service and the settings are shared by the whole process and would otherwise
    // carry over into the next test.
    GameServices::Activate(nullptr);
    Settings::Reset();
}

// The game against the server with the sample configuration, as `make server` runs it:
// both documents fetched and applied, the quit promotion shown, a won level on the board.
TEST_F(LeaderboardServerTest, TheGameFetchesItsConfigurationAndAWonLevelReachesTheBoard) {
    namespace fs = std::filesystem;
    // SetUp has already written v1/config.txt; without overwrite_existing the copy would fail on a
    // sample file of the same name.
    fs::copy(std::string(SNIP_SOURCE_DIR) + "/server/sample", docs_, fs::copy_options::recursive |
                                                                          fs::copy_options::overwrite_existing);
    StartServer();
    {
        // The sample names a fixed port, while this server runs on a free one, so the addresses
        // are rewritten; 22 is the length of the text replaced. The file is read whole before it
        // is opened for writing, which empties it.
        std::ifstream in(docs_ / "v1" / "promote.txt");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        for (size_t at; (at = text.find("http://127.0.0.1:8080/")) != std::string::npos;)
            text.replace(at, 22, server.Url());
        std::ofstream(docs_ / "v1" / "promote.txt") << text;
    }
    json settings = json::parse(std::ifstream(std::string(SNIP_SOURCE_DIR) + "/data/settings.json"));
    // Replaces the whole "online" object, while the two lines below change single keys and keep
    // the rest of "leaderboard".
    settings["online"] = {{"rootUrl", server.Url()}, {"versionAPI", "v1"}};
    settings["leaderboard"]["client"] = "http";
    settings["leaderboard"]["serverUrl"] = server.Url();
    // The save folder is shared by the three runs, so the player's id and the fetched promotion
    // carry over from one to the next.
    fs::path settingsFile = docs_ / "settings.json", dataDir = docs_ / "save", back = docs_ / "back.txt";
    std::ofstream(settingsFile) << settings.dump();
    std::ofstream(back) << "at 1.0 key escape\n";
    std::vector<std::string> common{"--headless", "--settings", settingsFile.string(), "--data-dir", dataDir.string()};
    // Takes its list by value, so putting the common options in front leaves the caller's list
    // alone.
    auto run = [&](std::vector<std::string> more) {
        more.insert(more.begin(), common.begin(), common.end());
        return test::RunProgram(more);
    };

    // The first run names the server on the command line, the later ones in their settings file.
    test::ProgramRun first =
        test::RunProgram({"--headless", "--server", server.Url(), "--data-dir", dataDir.string(), "--frames", "60"});
    EXPECT_EQ(first.Summary()["warnings"], 0) << first.out;
    ASSERT_TRUE(fs::is_directory(dataDir / "promo_cache")) << first.out;
    // One file in the cache folder, counted as the distance from its first entry to the end.
    EXPECT_EQ(std::distance(fs::directory_iterator(dataDir / "promo_cache"), fs::directory_iterator()), 1)
        << "the promotion picture is cached";
    test::ProgramRun quit = run({"--frames", "90", "--input", back.string()});
    auto shown = quit.Named("dialog_shown");
    ASSERT_EQ(shown.size(), 1u) << quit.out;
    // With nothing fetched the back key opens the "QuitGame" question; here the promotion takes
    // its place.
    EXPECT_EQ(shown[0]["type"], "PromoteQuit");
    test::ProgramRun level = run({"--level", "1", "--mode", "normal", "--input",
                                  std::string(SNIP_SOURCE_DIR) + "/data/solutions/001.txt", "--frames", "700"});
    EXPECT_EQ(level.Summary()["unlocked_level"], 2) << level.out;
    json board = Get("api/v1/boards/normal/top");
    ASSERT_EQ(board["entries"].size(), 1u) << board.dump();
    // The reported value is the unlocked level: winning level 1 unlocks level 2, so the board
    // shows 2.
    EXPECT_EQ(board["entries"][0]["value"], 2);

    // Opens the save the game left behind, once the runs are over, to read in this process what
    // the game had stored.
    ASSERT_TRUE(PlayerPrefs::Open(dataDir.string()).ok());
    EXPECT_EQ(CUtils::GetVideoAdmobIOS(), "sample-ios-video");
    EXPECT_EQ(CUtils::GetVideoAdmobAndroid(), "sample-android-video");
    // Ties the board entry to this installation: the id on the server is the one kept in the save.
    EXPECT_EQ(board["entries"][0]["id"], CPlayerPrefs::GetString(HttpGameServices::kIdKey, ""));
    // Closed before TearDown deletes docs_, which contains the save folder.
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace snip
