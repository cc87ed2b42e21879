// HTTP requests that never hold up a frame. `Http::Send` hands a request to one
// worker thread, which runs every transfer at once over libcurl's multi interface;
// the results are taken up on the main thread at the start of a frame (`Http::Poll`,
// installed as a frame-start hook), where the call is marked done and its callback
// runs. So game code sees a request finish between two frames, never inside one.
//
//   HttpCall call = Http::Send({.url = "https://example.com/config.txt"});
//   co_await WaitUntil{[&] { return call.done(); }};
//   if (call.response().ok) Use(call.response().body);
//
// Only http:// and https:// addresses are fetched; a redirect may not leave the
// scheme family (an https request stays on https). Every request has a connect
// time-out, a total time-out and a cap on the body it accepts.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace snip {

struct HttpRequest {
    std::string url{};
    /// "GET" or "POST".
    std::string method = "GET";
    /// Sent with a POST.
    std::string body{};
    /// Extra header lines, "Name: value".
    std::vector<std::string> headers{};
    /// The largest body accepted, bytes; a longer one fails the request.
    std::size_t maxBodyBytes = 1 << 20;
    /// Time to get a connection, milliseconds.
    long connectTimeoutMs = 5000;
    /// Time for the whole transfer, milliseconds.
    long timeoutMs = 15000;
};

struct HttpResponse {
    /// The transfer completed and the server answered 2xx.
    bool ok = false;
    /// The HTTP status; 0 when no answer came.
    long status = 0;
    std::string body{};
    /// Why it failed; empty when ok. The same text on the desktop and in the browser
    /// where both can tell the cause: "Could not connect to HOST:PORT", "The request to
    /// HOST:PORT timed out", "HTTP 500 Internal Server Error", "The answer is larger
    /// than N bytes"; otherwise the transport's own text.
    std::string error;
};

namespace detail {
struct HttpCallState;
}

/// One request in flight. Dropping the handle (or Cancel) abandons the request: its
/// callback never runs. Main thread only.
class HttpCall {
public:
    HttpCall() = default;
    HttpCall(HttpCall&&) noexcept;
    HttpCall& operator=(HttpCall&&) noexcept;
    ~HttpCall();
    HttpCall(const HttpCall&) = delete;

    /// Whether a request was started with this handle and not cancelled.
    bool valid() const { return static_cast<bool>(state_); }
    /// True from the frame start at which the result was taken up.
    bool done() const;
    /// The result; meaningful once done().
    const HttpResponse& response() const;
    void Cancel();

private:
    friend class Http;
    explicit HttpCall(std::shared_ptr<detail::HttpCallState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::HttpCallState> state_;
};

class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    /// Starts `request` on the worker; `onDone` (optional) runs on the main thread in
    /// the Poll that takes the result up. A refused address completes at the next Poll
    /// with an error, like any other failure.
    [[nodiscard]] static HttpCall Send(HttpRequest request, Callback onDone = {});
    /// Takes up finished transfers: marks their calls done and runs their callbacks
    /// (each in its own try block). Main thread, once per frame.
    static void Poll();
    /// Requests sent and not yet taken up (cancelled ones excluded).
    static int InFlight();
    /// Whether `url` is an address Send will fetch (http or https, a host part,
    /// no spaces or control characters).
    static bool IsFetchable(const std::string& url);
};

}  // namespace snip
