// What the two transports of Http (libcurl on the desktop, the browser's fetch in the
// web build) share with engine/net/HttpCall.cpp, which holds the part that is the same
// for both: the call handle, the address check, the refusal of Send and Poll.
// Only the .cpp files of engine/net and platform/web include this.
#pragma once
#include <atomic>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Http.h"

namespace snip::detail {

struct HttpCallState {
    HttpRequest request;
    HttpResponse response;  // written by the transport before it hands the state back
    Http::Callback onDone;
    std::atomic<bool> cancelled{false};  // set on the main thread; a transport's worker reads it
    bool done = false;                   // main thread only
};

/// Whether `s` starts with the lower-case `prefix`, in any case ("HTTPS://" as "https://").
inline bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

/// The failures both transports can tell apart. Each has one text, made here, so a
/// request that fails the same way logs the same line on the desktop and in the browser.
enum class HttpFailure {
    CouldNotConnect,  ///< no connection (refused; in the browser any failure without an answer)
    TimedOut,         ///< the request's time-out passed
    Status,           ///< the server answered with a status outside 2xx
    TooLarge,         ///< the body passed the request's cap
};
/// "Could not connect to HOST:PORT", "The request to HOST:PORT timed out",
/// "HTTP 500 Internal Server Error" (or "HTTP 500" with no reason phrase),
/// "The answer is larger than N bytes".
std::string FailureText(HttpFailure failure, const HttpRequest& request, long status = 0,
                        const std::string& reason = "");
/// The host and port of `url` ("127.0.0.1:8080" of "http://127.0.0.1:8080/x"), without
/// any user name or password.
std::string HostOf(const std::string& url);

/// Starts a request Send has accepted (a fetchable address, GET or POST).
void StartTransfer(std::shared_ptr<HttpCallState> s);
/// Hands a request back, finished or refused, for the next Poll to take up.
void QueueFinished(std::shared_ptr<HttpCallState> s);
/// The requests handed back since the last call, in the order they finished.
std::vector<std::shared_ptr<HttpCallState>> TakeFinished();

}  // namespace snip::detail
