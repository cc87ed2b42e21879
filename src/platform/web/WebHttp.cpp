// Web requests in the browser (the web build's transport of Http): the same interface
// as the desktop's libcurl client, over the page's XMLHttpRequest through emscripten's
// fetch. The browser runs the transfers; results wait in a queue until the next
// frame's Http::Poll (engine/net/HttpCall.cpp) takes them up, so game code sees the
// same order of events.
// The error texts are the desktop's (engine/net/HttpCall.cpp makes them) wherever
// the browser can tell the cause. It names no transport failure (no host, refused,
// certificate, a page not allowed to read the answer, a broken transfer): every one
// reads "Could not connect to HOST:PORT" here. A time-out it does not name either; it
// is the failure that comes once the request's time has passed.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/net/HttpTransport.h"

namespace snip {

namespace {

using State = detail::HttpCallState;

// A request the browser is running, with the header texts it reads.
struct WebTransfer {
    std::shared_ptr<State> state;
    std::vector<std::string> headerStrings;
    std::vector<const char*> headerPointers;
    double startMs = 0;  // emscripten_get_now() when it was handed to the browser
    bool tooLarge = false;     // aborted by OnProgress: the body passed the cap
    unsigned short status = 0;  // the answer's status when it was aborted
};

std::vector<std::shared_ptr<State>>& Finished() {
    static std::vector<std::shared_ptr<State>> q;
    return q;
}

// Requests the browser is running, owned here until they end.
std::vector<std::unique_ptr<WebTransfer>>& Running() {
    static std::vector<std::unique_ptr<WebTransfer>> r;
    return r;
}

// `loaded`: the whole answer arrived (the success callback, or the error callback of a
// complete non-2xx answer). A time-out or a network error leaves the status of the
// headers in `fetch` (200 for a slow body), so only `loaded` may ever make a success.
void Finish(emscripten_fetch_t* fetch, bool loaded) {
    auto* raw = static_cast<WebTransfer*>(fetch->userData);
    auto& running = Running();
    auto it = std::find_if(running.begin(), running.end(), [raw](const auto& t) { return t.get() == raw; });
    // Not running: the call comes from inside emscripten_fetch_close (of a fetch not
    // yet ended), which frees it.
    if (it == running.end()) return;
    std::shared_ptr<State> s = std::move((*it)->state);
    const double elapsedMs = emscripten_get_now() - (*it)->startMs;
    const bool tooLarge = (*it)->tooLarge;
    const unsigned short abortedStatus = (*it)->status;
    running.erase(it);
    const HttpRequest& r = s->request;
    HttpResponse& out = s->response;
    out.status = tooLarge ? abortedStatus : fetch->status;
    using detail::FailureText;
    using detail::HttpFailure;
    if (tooLarge) {
        out.error = FailureText(HttpFailure::TooLarge, r);
    } else if (!loaded) {
        bool timedOut = r.timeoutMs > 0 && elapsedMs >= static_cast<double>(r.timeoutMs);
        out.error = FailureText(timedOut ? HttpFailure::TimedOut : HttpFailure::CouldNotConnect, r);
    } else if (fetch->numBytes > r.maxBodyBytes) {
        out.error = FailureText(HttpFailure::TooLarge, r);
    } else if (fetch->status < 200 || fetch->status > 299) {
        out.error = FailureText(HttpFailure::Status, r, fetch->status, fetch->statusText);
    } else {
        out.ok = true;
        out.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    Finished().push_back(std::move(s));
    emscripten_fetch_close(fetch);
}

// emscripten_fetch_close of a running fetch here (3.1.6) only forgets its request: the
// browser would go on downloading and writing into the freed fetch. Aborting the
// request itself stops the transfer and ends it (readyState DONE) at once.
EM_JS(void, AbortFetchRequest, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});

// The body is counted as it arrives: past the cap the transfer is aborted, so an
// endless or huge answer never fills the page's memory.
void OnProgress(emscripten_fetch_t* fetch) {
    auto* raw = static_cast<WebTransfer*>(fetch->userData);
    auto& running = Running();
    auto it = std::find_if(running.begin(), running.end(), [raw](const auto& t) { return t.get() == raw; });
    if (it == running.end()) return;
    const std::size_t cap = (*it)->state->request.maxBodyBytes;
    if (fetch->dataOffset + fetch->numBytes <= cap && fetch->totalBytes <= cap) return;
    (*it)->tooLarge = true;
    (*it)->status = fetch->status;
    AbortFetchRequest(fetch->id);
    Finish(fetch, false);
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
// A complete answer has readyState 4 (DONE) and a status; a network error has status 0.
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, fetch->readyState == 4 && fetch->status != 0); }

}  // namespace

namespace detail {

void StartTransfer(std::shared_ptr<HttpCallState> s) {
    auto t = std::make_unique<WebTransfer>();
    for (const std::string& line : s->request.headers) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t v = line.find_first_not_of(' ', colon + 1);
        t->headerStrings.push_back(line.substr(0, colon));
        t->headerStrings.push_back(v == std::string::npos ? "" : line.substr(v));
    }
    for (const std::string& h : t->headerStrings) t->headerPointers.push_back(h.c_str());
    t->headerPointers.push_back(nullptr);

    const HttpRequest& r = s->request;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, r.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, r.timeoutMs));
    attr.requestHeaders = t->headerPointers.size() > 1 ? t->headerPointers.data() : nullptr;
    if (r.method == "POST") {
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    attr.userData = t.get();
    std::string url = r.url;
    t->state = std::move(s);
    t->startMs = emscripten_get_now();
    Running().push_back(std::move(t));
    emscripten_fetch(&attr, url.c_str());
}

void QueueFinished(std::shared_ptr<HttpCallState> s) { Finished().push_back(std::move(s)); }

std::vector<std::shared_ptr<HttpCallState>> TakeFinished() { return std::exchange(Finished(), {}); }

}  // namespace detail

}  // namespace snip
