// The transport-independent part of Http: the call handle, the address check, the
// refusal of a request that never reaches the network, and Poll taking results up.
// The transports (engine/net/Http.cpp, platform/web/WebHttp.cpp) only move bytes.
#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Dispatch.h"
#include "engine/net/HttpTransport.h"

namespace snip {

namespace {

using State = detail::HttpCallState;

// Send counts a request up; either Cancel or Poll counts it down, exactly once. The int has no
// lock, so all three must stay on one thread.
int& InFlightCount() {
    static int n = 0;
    return n;
}

}  // namespace

HttpCall::HttpCall(HttpCall&& o) noexcept : state_(std::move(o.state_)) {}

HttpCall& HttpCall::operator=(HttpCall&& o) noexcept {
    if (this != &o) {
        // The old request must be abandoned first, or its callback would still run with no handle
        // left to cancel it.
        Cancel();
        state_ = std::move(o.state_);
    }
    return *this;
}

HttpCall::~HttpCall() { Cancel(); }

bool HttpCall::done() const { return state_ && state_->done; }

const HttpResponse& HttpCall::response() const {
    static const HttpResponse none{false, 0, "", "No request"};
    return state_ ? state_->response : none;
}

void HttpCall::Cancel() {
    if (!state_) return;
    // Poll has already counted a done request down. For a pending one the transport may still
    // share the state, so the flag tells it and Poll to drop the request.
    if (!state_->done) {
        state_->cancelled = true;
        --InFlightCount();
    }
    state_.reset();
}

bool Http::IsFetchable(const std::string& url) {
    size_t scheme = detail::StartsWithNoCase(url, "https://") ? 8 : detail::StartsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

HttpCall Http::Send(HttpRequest request, Callback onDone) {
    auto s = std::make_shared<State>();
    s->request = std::move(request);
    s->onDone = std::move(onDone);
    // Counted before the address check, because Poll counts refused requests down too.
    ++InFlightCount();
    bool fetchable = IsFetchable(s->request.url);
    if (!fetchable || (s->request.method != "GET" && s->request.method != "POST")) {
        // Refused requests finish like failed ones, at the next Poll, never inside Send.
        s->response.error = fetchable ? "Unsupported method " + s->request.method
                                      : "Refused address \"" + s->request.url + "\": only http and https are fetched";
        detail::QueueFinished(s);
    } else {
        detail::StartTransfer(s);
    }
    return HttpCall(std::move(s));
}

void Http::Poll() {
    for (auto& s : detail::TakeFinished()) {
        // Cancel has already counted this one down.
        if (s->cancelled) continue;
        // Set before the callback runs: if the callback drops its handle, Cancel sees done and
        // does not count down again. `s` keeps the response alive meanwhile.
        s->done = true;
        --InFlightCount();
        if (s->onDone) {
            auto cb = std::move(s->onDone);  // runs once; a callback may drop its own handle
            Dispatch(nullptr, "Http callback", [&] { cb(s->response); });
        }
    }
}

namespace detail {

std::string HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    return at == std::string::npos ? authority : authority.substr(at + 1);
}

std::string FailureText(HttpFailure failure, const HttpRequest& request, long status, const std::string& reason) {
    switch (failure) {
    case HttpFailure::CouldNotConnect: return "Could not connect to " + HostOf(request.url);
    case HttpFailure::TimedOut: return "The request to " + HostOf(request.url) + " timed out";
    case HttpFailure::Status: return "HTTP " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
    case HttpFailure::TooLarge: return "The answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    }
    return "";
}

}  // namespace detail

int Http::InFlight() { return InFlightCount(); }

}  // namespace snip
