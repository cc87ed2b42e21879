#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Dispatch.h"

namespace snip {

namespace detail {
struct HttpCallState {
    HttpRequest request;
    HttpResponse response;  // written by the worker before it hands the state back
    Http::Callback onDone;
    std::atomic<bool> cancelled{false};
    bool done = false;  // main thread only
};
}  // namespace detail

namespace {

using State = detail::HttpCallState;

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool IsHttps(const std::string& url) { return StartsWithNoCase(url, "https://"); }

// One transfer on the worker: the easy handle and what it collects.
struct Transfer {
    std::shared_ptr<State> state;
    std::string body;
    std::string statusLine;
    bool tooLarge = false;
    curl_slist* headers = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->state->request.maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    if (line.starts_with("HTTP/")) {  // each response of a redirect chain starts one
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        t->statusLine = line;
    }
    return n;
}

// The worker: one thread, one multi handle, every transfer at once. The main thread
// only touches the two queues, under the lock.
class Worker {
public:
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { Run(); });
    }
    ~Worker() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void Add(std::shared_ptr<State> s) {
        {
            std::lock_guard lock(m_);
            incoming_.push_back(std::move(s));
        }
        curl_multi_wakeup(multi_);
    }
    // A request that never reaches the network (refused address).
    void Finish(std::shared_ptr<State> s) {
        std::lock_guard lock(m_);
        finished_.push_back(std::move(s));
    }
    std::vector<std::shared_ptr<State>> TakeFinished() {
        std::lock_guard lock(m_);
        return std::exchange(finished_, {});
    }

private:
    void Run() {
        std::map<CURL*, std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<std::shared_ptr<State>> fresh;
            {
                std::lock_guard lock(m_);
                if (stop_) break;
                fresh.swap(incoming_);
            }
            for (auto& s : fresh)
                if (!s->cancelled) Begin(active, std::move(s));
            // Abandoned requests leave at once, so a cancelled slow download frees its socket.
            for (auto it = active.begin(); it != active.end();) {
                if (it->second->state->cancelled) {
                    End(it->first, *it->second);
                    it = active.erase(it);
                } else {
                    ++it;
                }
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                Complete(msg->easy_handle, *it->second, msg->data.result);
                End(it->first, *it->second);
                active.erase(it);
            }
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        for (auto& [easy, t] : active) End(easy, *t);
    }

    void Begin(std::map<CURL*, std::unique_ptr<Transfer>>& active, std::shared_ptr<State> s) {
        auto t = std::make_unique<Transfer>();
        t->state = std::move(s);
        const HttpRequest& r = t->state->request;
        CURL* e = curl_easy_init();
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        // An https request never follows a redirect down to plain http.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(r.url) ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.timeoutMs);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_USERAGENT, "SnipSnack/1");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        for (const std::string& h : r.headers) t->headers = curl_slist_append(t->headers, h.c_str());
        if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        if (r.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        }
        curl_multi_add_handle(multi_, e);
        active.emplace(e, std::move(t));
    }

    void Complete(CURL* e, Transfer& t, CURLcode result) {
        HttpResponse& out = t.state->response;
        long code = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
        out.status = code;
        if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            out.error = "The answer is larger than " + std::to_string(t.state->request.maxBodyBytes) + " bytes";
        } else if (result != CURLE_OK) {
            out.error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(result);
        } else if (code < 200 || code > 299) {
            out.error = t.statusLine.empty() ? "HTTP status " + std::to_string(code) : t.statusLine;
        } else {
            out.ok = true;
            out.body = std::move(t.body);
        }
        Finish(t.state);
    }

    void End(CURL* e, Transfer& t) {
        curl_multi_remove_handle(multi_, e);
        curl_easy_cleanup(e);
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    std::mutex m_;
    std::vector<std::shared_ptr<State>> incoming_, finished_;
    bool stop_ = false;
    CURLM* multi_ = nullptr;
    std::thread thread_;
};

Worker& TheWorker() {
    static Worker w;
    return w;
}

int& InFlightCount() {
    static int n = 0;
    return n;
}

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
        TheWorker().Finish(s);
    } else {
        TheWorker().Add(s);
    }
    return HttpCall(std::move(s));
}

void Http::Poll() {
    for (auto& s : TheWorker().TakeFinished()) {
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
