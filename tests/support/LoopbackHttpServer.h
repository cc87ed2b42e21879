// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the game's network code. Each
// connection gets its own thread and one request; the test's handler answers it,
// whole or dripped, and the connection closes. It can also misbehave on purpose:
// answer slowly, send too much, or never answer.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace snip::test {

struct LoopbackRequest {
    std::string method, path, body;
    /// Header names in lower case.
    std::map<std::string, std::string> headers;
};

/// The answer to one request, written straight to the socket.
class LoopbackReply {
public:
    explicit LoopbackReply(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
    /// A whole answer with Content-Length.
    void Send(int status, const std::string& body, const std::string& contentType = "text/plain",
              const std::string& extraHeaders = "");
    /// Raw bytes; false once the peer has gone.
    bool Write(const std::string& bytes);
    /// `bytes` one at a time, `msBetween` apart, until done, the peer goes or the server stops.
    void Drip(const std::string& bytes, int msBetween);

private:
    int fd_;
    const std::atomic<bool>& stopping_;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<void(const LoopbackRequest&, LoopbackReply&)>;
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    /// Requests handled so far.
    int requests() const { return requests_; }

    /// A loopback port on which nothing listens (bound for a moment, then freed).
    static int UnusedPort();

private:
    void Accept();
    void Serve(int fd);
    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptThread_;
    std::mutex m_;
    std::vector<std::thread> connections_;
    std::vector<int> openFds_;
};

}  // namespace snip::test
