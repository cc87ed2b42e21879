// ConnectServer against a loopback configuration server: both documents at once,
// trimmed identifiers and the coin toss with the build's, error replies, no network,
// empty and broken documents, and an object destroyed before its downloads end.
#include "online/ConnectServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "engine/data/Codec.h"
#include "engine/core/Random.h"
#include "engine/net/Http.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/CUtils.h"
#include "framework/Settings.h"
#include "promo/PromoteController.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestApp.h"

namespace snip {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackReply;
using test::LoopbackRequest;

// What the server answers, set per test. Both statuses default to 200, so a test names just the
// fields it changes, in the order declared here.
struct Docs {
    int configStatus = 200, promoteStatus = 200;
    std::string config, promote;
    int dripMs = 0;  // > 0: the answers trickle out this slowly
};

class ConnectServerTest : public ::testing::Test {
protected:
    // Preferences live in memory and start empty, so a key found later was written during the
    // test.
    ConnectServerTest() {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::useRijndael(true);
    }
    // Drops the settings UseRoot installed, which would otherwise outlive the test.
    ~ConnectServerTest() override { Settings::Reset(); }

    // Starts a server for these documents and points the settings at it. docs_ is filled first
    // because the handler reads it when a request comes in, and UseRoot comes last because the
    // address is known once the server exists.
    void Serve(Docs docs) {
        docs_ = std::move(docs);
        server_ = std::make_unique<LoopbackHttpServer>([this](const LoopbackRequest& r, LoopbackReply& out) {
            {
                // The lock covers the insert alone, so a slowly dripped answer does not hold up
                // the other request.
                std::lock_guard lock(m_);
                paths_.insert(r.path);
            }
            // Every other path gets the promotion document, so a wrong address shows up in paths_
            // and not as a failed download.
            bool config = r.path == "/v7/config.txt";
            int status = config ? docs_.configStatus : docs_.promoteStatus;
            const std::string& body = config ? docs_.config : docs_.promote;
            if (docs_.dripMs > 0) {
                // A dripped answer has a fixed status of 200 and ignores the configured ones. The
                // full length is announced up front, so the download stays unfinished until the
                // last byte is in.
                out.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
                out.Drip(body, docs_.dripMs);
            } else {
                out.Send(status, body);
            }
        });
        UseRoot(server_->Url("/"));
    }
    // With version "v7" the requests go to paths such as /v7/config.txt. An empty root means
    // offline. The build has an iOS banner identifier and no Android one, which the coin toss
    // tests rely on.
    void UseRoot(const std::string& root) {
        Settings::Use({{"online", {{"rootUrl", root}, {"versionAPI", "v7"}}}, {"ads", {{"admob_ios", "BUILD-IOS"}}}});
    }
    // Both components share one object, so destroying that object ends the pair.
    ConnectServer* Create() {
        GameObject* g = t.scene().CreateObject("Online");
        g->AddComponent<PromoteController>();
        return g->AddComponent<ConnectServer>();
    }
    // Frames, with wall time passing, until both downloads are over (10 s at most).
    void RunUntilSettled() {
        // The first frame lets the component start its requests; without it nothing would be in
        // flight and the loop would end at once. Reaching the deadline is no failure in itself:
        // the caller's expectations have to show it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        t.Frames(1);
        while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            t.Frames(1);
        }
        // One more frame after the last download ends, for the waiting routines to take up the
        // results.
        t.Frames(1);
    }
    // Counts warnings alone; the offline notices come at information level and are not included.
    int ErrorLines() const { return log.Count(LogLevel::Warning, ConnectServer::kErrorPrefix); }

    test::TestApp t;
    LogCapture log;
    Docs docs_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::mutex m_;
    std::set<std::string> paths_;
};

TEST_F(ConnectServerTest, FetchesBothDocumentsAndStoresTrimmedIdentifiers) {
    Serve({.config = R"({"admob_android": "  srv-android ", "admob_ios": "\tsrv-ios\n",
                         "video_admob_android": " v-android", "video_admob_ios": "v-ios  "})",
           .promote = R"({"promotes": [{"type": 0, "package": "com.example.app", "message": "Try it"}]})"});
    Create();
    RunUntilSettled();
    EXPECT_EQ(paths_, (std::set<std::string>{"/v7/config.txt", "/v7/promote.txt"}));
    EXPECT_EQ(ErrorLines(), 0) << log.Dump();
    // The random generator is not seeded here, so either side of the toss may win. The build has
    // no Android identifier, so if its side wins the key stays absent.
    EXPECT_TRUE(CUtils::GetAdmobAndroid() == "srv-android" || !CPlayerPrefs::HasKey("admob_android"));
    EXPECT_TRUE(CUtils::GetAdmobIOS() == "srv-ios" || CUtils::GetAdmobIOS() == "BUILD-IOS") << CUtils::GetAdmobIOS();
    // The video identifiers take no part in the toss, so their values are exact.
    EXPECT_EQ(CUtils::GetVideoAdmobAndroid(), "v-android");
    EXPECT_EQ(CUtils::GetVideoAdmobIOS(), "v-ios");
    // The list is kept as the raw text received, and is also parsed into the controller's
    // promotes.
    EXPECT_EQ(CPlayerPrefs::GetString("promotes"), docs_.promote);
    ASSERT_EQ(PromoteController::instance->promotes.size(), 1u);
    EXPECT_EQ(PromoteController::instance->promotes[0].package, "com.example.app");
}

TEST_F(ConnectServerTest, EachBannerIdentifierIsACoinTossWithTheBuildOne) {
    // The server sends no banner identifiers, so its candidate is empty for both platforms and
    // only the build's iOS one has a value.
    Serve({.config = R"({"video_admob_ios": "only-video"})", .promote = ""});
    std::set<std::string> iosSeen;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        PlayerPrefs::OpenInMemory();
        CUtils::SetAdmobAndroid("old-android");
        // Seeded before the component exists, so each round's toss comes out the same on every
        // run.
        Random::Seed(seed);
        ConnectServer* c = Create();
        RunUntilSettled();
        EXPECT_EQ(CUtils::GetVideoAdmobIOS(), "only-video");
        EXPECT_EQ(CUtils::GetAdmobAndroid(), "old-android") << "both candidates empty: kept";
        EXPECT_FALSE(CPlayerPrefs::HasKey("video_admob_android"));
        iosSeen.insert(CUtils::GetAdmobIOS());
        // Removes this round's component so that the next round has only its own.
        DestroyImmediate(c->gameObject());
    }
    // Both outcomes must turn up within the 16 seeds; a toss that always fell one way would leave
    // a single entry.
    EXPECT_EQ(iosSeen, (std::set<std::string>{"", "BUILD-IOS"})) << "left as it was, or the build's, by chance";
}

TEST_F(ConnectServerTest, FailuresAreLoggedAndChangeNothing) {
    struct Case {
        const char* name;
        Docs docs;
        int errorLines;
        // Text that each of the expected error lines must contain, here the HTTP status.
        std::string errorPart;
    };
    // A failed request gives one line per document, hence 2 for the server error. Empty or
    // malformed bodies arrive with status 200 and give none.
    const Case cases[] = {
        {"server error", {.configStatus = 500, .promoteStatus = 500, .config = "{}", .promote = "{}"}, 2, "500"},
        {"empty bodies", {.config = "", .promote = ""}, 0, ""},
        {"broken config", {.config = "{not json", .promote = ""}, 0, ""},
        {"config not an object", {.config = R"(["admob_ios"])", .promote = ""}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::OpenInMemory();
        CUtils::SetAdmobIOS("kept");
        // The log is shared by all cases, so lines from the case before must not be counted again.
        log.Clear();
        Serve(c.docs);
        ConnectServer* cs = Create();
        RunUntilSettled();
        EXPECT_EQ(ErrorLines(), c.errorLines) << log.Dump();
        if (c.errorLines) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.errorPart), c.errorLines) << log.Dump();
        }
        // The build's BUILD-IOS is available in every case, so "kept" shows that without a usable
        // configuration it does not replace the stored value.
        EXPECT_EQ(CUtils::GetAdmobIOS(), "kept");
        EXPECT_FALSE(CPlayerPrefs::HasKey("promotes"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
        DestroyImmediate(cs->gameObject());
    }
}

TEST_F(ConnectServerTest, NoNetworkLogsThePlatformTextTwice) {
    // Nothing listens on this port, so both connections fail; the address is kept because the
    // message must name it.
    const std::string nobody = "127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort());
    UseRoot("http://" + nobody + "/");
    Create();
    RunUntilSettled();
    EXPECT_EQ(ErrorLines(), 2) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Error: GetDataFromServer - Could not connect to " + nobody), 2)
        << log.Dump();
    EXPECT_FALSE(CPlayerPrefs::HasKey("promotes"));

    // Offline by the settings: the same two lines, at information level, and no request.
    log.Clear();
    UseRoot("");
    Create();
    RunUntilSettled();
    EXPECT_EQ(log.Count(LogLevel::Info, ConnectServer::kErrorPrefix), 2) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ConnectServerTest, ABrokenPromotionListIsStoredThenReportedByThePromotionLayer) {
    // The text breaks off inside the array, so it downloads well but cannot be parsed.
    Serve({.config = "", .promote = R"({"promotes": [)"});
    Create();
    RunUntilSettled();
    // Stored exactly as received, although it does not parse.
    EXPECT_EQ(CPlayerPrefs::GetString("promotes"), R"({"promotes": [)");
    EXPECT_EQ(log.Count(LogLevel::Error, "not valid JSON"), 1) << log.Dump();
    EXPECT_TRUE(PromoteController::instance->promotes.empty());
}

TEST_F(ConnectServerTest, DestroyedBeforeTheAnswersTheCallbacksNeverRun) {
    Serve({.config = R"({"video_admob_ios": "late"})", .promote = R"({"promotes": []})", .dripMs = 15});
    ConnectServer* c = Create();
    t.Frames(3);  // the downloads are under way; frames go on meanwhile
    // Proves that the object is destroyed in mid-download; had the answers already come, the
    // checks below would test nothing.
    EXPECT_EQ(Http::InFlight(), 2);
    DestroyImmediate(c->gameObject());
    t.Frames(1);  // the scene lets go of the object's routines, and with them the requests
    EXPECT_EQ(Http::InFlight(), 0);
    // Wall time and then frames, so that a callback still held somewhere would have its chance to
    // run and write a key.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    t.Frames(5);
    EXPECT_FALSE(CPlayerPrefs::HasKey("video_admob_ios"));
    EXPECT_FALSE(CPlayerPrefs::HasKey("promotes"));
    EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
}  // namespace snip
