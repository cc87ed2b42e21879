// Web requests in the browser (the web build's transport of Http): the same interface
// as the desktop's libcurl client, over the page's XMLHttpRequest through emscripten's
// fetch. The browser runs the transfers; results wait in a queue until the next
// frame's Http::Poll (engine/net/HttpCall.cpp) takes them up, so game code sees the
// same order of events.
// The browser names no transport failure (no host, refused, certificate): every
// one reads "Could not connect to HOST" here.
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

std::string HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void Finish(emscripten_fetch_t* fetch, bool transferred) {
    auto* raw = static_cast<WebTransfer*>(fetch->userData);
    auto& running = Running();
    auto it = std::find_if(running.begin(), running.end(), [raw](const auto& t) { return t.get() == raw; });
    if (it == running.end()) {
        emscripten_fetch_close(fetch);
        return;
    }
    std::shared_ptr<State> s = std::move((*it)->state);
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
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, r.timeoutMs));
    attr.requestHeaders = t->headerPointers.size() > 1 ? t->headerPointers.data() : nullptr;
    if (r.method == "POST") {
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    attr.userData = t.get();
    std::string url = r.url;
    t->state = std::move(s);
    Running().push_back(std::move(t));
    emscripten_fetch(&attr, url.c_str());
}

void QueueFinished(std::shared_ptr<HttpCallState> s) { Finished().push_back(std::move(s)); }

std::vector<std::shared_ptr<HttpCallState>> TakeFinished() { return std::exchange(Finished(), {}); }

}  // namespace detail

}  // namespace snip
