// Web requests in the browser (the web build's Http): the same interface as the
// desktop's libcurl client, over the page's XMLHttpRequest through emscripten's
// fetch. The browser runs the transfers; results wait in a queue until the next
// frame's Http::Poll takes them up, so game code sees the same order of events.
// The browser names no transport failure (no host, refused, certificate): every
// one reads "Could not connect to HOST" here.
#include "engine/net/Http.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <utility>

#include "engine/core/Dispatch.h"

namespace snip {

namespace detail {
struct HttpCallState {
    HttpRequest request;
    HttpResponse response;
    Http::Callback onDone;
    bool cancelled = false;
    bool done = false;
    std::vector<std::string> headerStrings;  // kept alive for the transfer
    std::vector<const char*> headerPointers;
};
}  // namespace detail

namespace {

using State = detail::HttpCallState;

std::deque<std::shared_ptr<State>>& Finished() {
    static std::deque<std::shared_ptr<State>> q;
    return q;
}

// Requests the browser is running, owned here until they end.
std::vector<std::shared_ptr<State>>& Running() {
    static std::vector<std::shared_ptr<State>> r;
    return r;
}

int& InFlightCount() {
    static int n = 0;
    return n;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

std::string HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void Finish(emscripten_fetch_t* fetch, bool transferred) {
    auto* raw = static_cast<State*>(fetch->userData);
    auto& running = Running();
    auto it = std::find_if(running.begin(), running.end(), [raw](const auto& s) { return s.get() == raw; });
    if (it == running.end()) {
        emscripten_fetch_close(fetch);
        return;
    }
    std::shared_ptr<State> s = std::move(*it);
    running.erase(it);
    HttpResponse& out = s->response;
    out.status = transferred ? fetch->status : 0;
    if (!transferred || fetch->status == 0) {
        out.error = "Could not connect to " + HostOf(s->request.url);
    } else if (fetch->numBytes > s->request.maxBodyBytes) {
        out.error = "The answer is larger than " + std::to_string(s->request.maxBodyBytes) + " bytes";
    } else if (fetch->status < 200 || fetch->status > 299) {
        out.error = fetch->statusText[0] ? "HTTP " + std::to_string(fetch->status) + " " + fetch->statusText
                                         : "HTTP status " + std::to_string(fetch->status);
    } else {
        out.ok = true;
        out.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    Finished().push_back(std::move(s));
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, fetch->status != 0); }

}  // namespace

HttpCall::HttpCall(HttpCall&& o) noexcept : state_(std::move(o.state_)) {}

HttpCall& HttpCall::operator=(HttpCall&& o) noexcept {
    if (this != &o) {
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
    if (!state_->done) {
        state_->cancelled = true;
        --InFlightCount();
    }
    state_.reset();
}

bool Http::IsFetchable(const std::string& url) {
    size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

HttpCall Http::Send(HttpRequest request, Callback onDone) {
    auto s = std::make_shared<State>();
    s->request = std::move(request);
    s->onDone = std::move(onDone);
    ++InFlightCount();
    if (!IsFetchable(s->request.url) || (s->request.method != "GET" && s->request.method != "POST")) {
        s->response.error = IsFetchable(s->request.url)
                                ? "Unsupported method " + s->request.method
                                : "Refused address \"" + s->request.url + "\": only http and https are fetched";
        Finished().push_back(s);
        return HttpCall(std::move(s));
    }
    for (const std::string& line : s->request.headers) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t v = line.find_first_not_of(' ', colon + 1);
        s->headerStrings.push_back(line.substr(0, colon));
        s->headerStrings.push_back(v == std::string::npos ? "" : line.substr(v));
    }
    for (const std::string& h : s->headerStrings) s->headerPointers.push_back(h.c_str());
    s->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, s->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, s->request.timeoutMs));
    attr.requestHeaders = s->headerPointers.size() > 1 ? s->headerPointers.data() : nullptr;
    if (s->request.method == "POST") {
        attr.requestData = s->request.body.data();
        attr.requestDataSize = s->request.body.size();
    }
    attr.userData = s.get();
    Running().push_back(s);
    emscripten_fetch(&attr, s->request.url.c_str());
    return HttpCall(std::move(s));
}

void Http::Poll() {
    auto& q = Finished();
    std::deque<std::shared_ptr<State>> ready;
    ready.swap(q);
    for (auto& s : ready) {
        if (s->cancelled) continue;
        s->done = true;
        --InFlightCount();
        if (s->onDone) {
            auto cb = std::move(s->onDone);  // runs once; a callback may drop its own handle
            Dispatch(nullptr, "Http callback", [&] { cb(s->response); });
        }
    }
}

int Http::InFlight() { return InFlightCount(); }

}  // namespace snip
