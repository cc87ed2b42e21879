// Http against a loopback server started by each test: answers, error replies,
// refused connections, slow drips, oversized and empty bodies, refused addresses and
// redirects, abandoned requests. Results only ever arrive in Http::Poll.
#include "engine/net/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/LoopbackHttpServer.h"

namespace snip {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackReply;
using test::LoopbackRequest;

// Polls like frames do until `call` is done (10 s at most).
bool PollUntilDone(const HttpCall& call) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!call.done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Http::Poll();
    }
    return call.done();
}

TEST(Http, AnswersAreTakenUpOnlyInPoll) {
    LoopbackHttpServer server([](const LoopbackRequest& r, LoopbackReply& out) {
        out.Send(200, "got " + r.method + " " + r.path + " " + r.body);
    });
    int calls = 0;
    HttpCall get = Http::Send({.url = server.Url("/v1/config.txt")}, [&](const HttpResponse&) { ++calls; });
    EXPECT_FALSE(get.done());
    // The worker finishes without the main thread; nothing is seen until Poll.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.requests() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(get.done());
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(PollUntilDone(get));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(get.response().ok);
    EXPECT_EQ(get.response().status, 200);
    EXPECT_EQ(get.response().body, "got GET /v1/config.txt ");
    EXPECT_EQ(get.response().error, "");

    HttpCall post = Http::Send({.url = server.Url("/report"), .method = "POST", .body = "a=1"});
    ASSERT_TRUE(PollUntilDone(post));
    EXPECT_EQ(post.response().body, "got POST /report a=1");
    EXPECT_EQ(Http::InFlight(), 0);
}

// The failures the browser's transport can tell apart too have the texts both give
// (whole texts here); the others keep libcurl's (a part of it here).
TEST(Http, FaultsFailWithTheirOwnText) {
    LoopbackHttpServer server([](const LoopbackRequest& r, LoopbackReply& out) {
        if (r.path == "/500") out.Send(500, "oops");
        else if (r.path == "/no-reason") out.Write("HTTP/1.1 503\r\nContent-Length: 0\r\n\r\n");
        else if (r.path == "/empty") out.Send(200, "");
        else if (r.path == "/drip") {
            out.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
            out.Drip(std::string(100, 'x'), 50);
        } else if (r.path == "/huge") out.Send(200, std::string(10 << 20, 'x'));
        else if (r.path == "/huge-chunked") {
            out.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
            std::string chunk(64 << 10, 'x');
            for (int i = 0; i < 160; ++i)
                if (!out.Write("10000\r\n" + chunk + "\r\n")) return;
            out.Write("0\r\n\r\n");
        } else if (r.path == "/to-file") out.Send(302, "", "text/plain", "Location: file:///etc/passwd\r\n");
        else if (r.path == "/to-ftp") out.Send(302, "", "text/plain", "Location: ftp://127.0.0.1/x\r\n");
        else if (r.path == "/hop") out.Send(302, "", "text/plain", "Location: /empty\r\n");
    });
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    const std::string nobody = "127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort());
    struct Case {
        std::string url;
        long timeoutMs;
        bool ok;
        long status;
        std::string error;  // the whole text, or with `part` a part of it
        bool part = false;
    };
    const Case cases[] = {
        {server.Url("/500"), 15000, false, 500, "HTTP 500 Internal Server Error"},
        {server.Url("/no-reason"), 15000, false, 503, "HTTP 503"},
        {server.Url("/empty"), 15000, true, 200, ""},
        {server.Url("/hop"), 15000, true, 200, ""},  // a redirect on the same scheme is followed
        {server.Url("/drip"), 300, false, 200, "The request to " + host + " timed out"},
        {server.Url("/huge"), 15000, false, 200, "The answer is larger than 1048576 bytes"},
        {server.Url("/huge-chunked"), 15000, false, 200, "The answer is larger than 1048576 bytes"},
        {server.Url("/to-file"), 15000, false, 302, "", true},
        {server.Url("/to-ftp"), 15000, false, 302, "", true},
        {"http://" + nobody + "/x", 15000, false, 0, "Could not connect to " + nobody},
        // The log line names the host, never a password in the address.
        {"http://player:hunter2@" + nobody + "/x", 15000, false, 0, "Could not connect to " + nobody},
        {"file:///etc/passwd", 15000, false, 0, "only http and https", true},
        {"ftp://127.0.0.1/x", 15000, false, 0, "only http and https", true},
        {"", 15000, false, 0, "only http and https", true},
        {"https:///nohost", 15000, false, 0, "only http and https", true},
    };
    // All at once: the worker runs them side by side.
    std::vector<HttpCall> calls;
    for (const Case& c : cases) calls.push_back(Http::Send({.url = c.url, .timeoutMs = c.timeoutMs}));
    for (size_t i = 0; i < calls.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.url);
        ASSERT_TRUE(PollUntilDone(calls[i]));
        const HttpResponse& r = calls[i].response();
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        if (c.ok) {
            EXPECT_EQ(r.error, "");
            EXPECT_EQ(r.body, "");
        } else {
            EXPECT_NE(r.error, "");
            if (c.part) EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            else EXPECT_EQ(r.error, c.error);
            EXPECT_EQ(r.body, "");  // a failed transfer hands over no partial body
        }
    }
}

TEST(Http, AnAbandonedRequestNeverCallsBack) {
    LoopbackHttpServer server([](const LoopbackRequest&, LoopbackReply& out) {
        out.Write("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n");
        out.Drip(std::string(20, 'x'), 10);
    });
    int calls = 0;
    {
        HttpCall call = Http::Send({.url = server.Url("/slow")}, [&](const HttpResponse&) { ++calls; });
        EXPECT_EQ(Http::InFlight(), 1);
    }  // dropped while the answer still drips
    EXPECT_EQ(Http::InFlight(), 0);
    HttpCall later = Http::Send({.url = server.Url("/slow")});
    ASSERT_TRUE(PollUntilDone(later));
    EXPECT_TRUE(later.response().ok);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace snip
