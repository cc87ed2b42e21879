// The desktop's transport of Http: libcurl's multi interface on one worker thread.
// The call handle, the address check and Poll are engine/net/HttpCall.cpp's.
#include <curl/curl.h>

#include <cctype>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/net/HttpTransport.h"

namespace snip {

namespace {

using State = detail::HttpCallState;

bool IsHttps(const std::string& url) { return detail::StartsWithNoCase(url, "https://"); }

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

// The reason phrase of a status line: "Not Found" of "HTTP/1.1 404 Not Found"; none
// in HTTP/2's "HTTP/2 404".
std::string ReasonOf(const std::string& statusLine) {
    size_t code = statusLine.find(' ');
    size_t reason = code == std::string::npos ? code : statusLine.find(' ', code + 1);
    return reason == std::string::npos ? "" : statusLine.substr(reason + 1);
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
    // Finished on the worker, or refused by Send on the main thread.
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
        const HttpRequest& r = t.state->request;
        if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            out.error = detail::FailureText(detail::HttpFailure::TooLarge, r);
        } else if (result == CURLE_COULDNT_CONNECT) {
            out.error = detail::FailureText(detail::HttpFailure::CouldNotConnect, r);
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            out.error = detail::FailureText(detail::HttpFailure::TimedOut, r);
        } else if (result != CURLE_OK) {
            // Causes the browser cannot tell apart (no such host, a broken transfer): libcurl's text.
            out.error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(result);
        } else if (code < 200 || code > 299) {
            out.error = detail::FailureText(detail::HttpFailure::Status, r, code, ReasonOf(t.statusLine));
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

}  // namespace

namespace detail {
void StartTransfer(std::shared_ptr<HttpCallState> s) { TheWorker().Add(std::move(s)); }
void QueueFinished(std::shared_ptr<HttpCallState> s) { TheWorker().Finish(std::move(s)); }
std::vector<std::shared_ptr<HttpCallState>> TakeFinished() { return TheWorker().TakeFinished(); }
}  // namespace detail

}  // namespace snip
