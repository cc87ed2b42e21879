/*
 * Binds a loopback port the kernel picks, reads one request from each connection on a thread of
 * its own and passes it to the test's handler, which writes its answer straight to the socket. The
 * accept thread and the connection threads share a stop flag and, under a mutex, the list of open
 * sockets. Shutdown depends on order: the accept thread ends first, then the open sockets are shut
 * down, then the connection threads are joined.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace snip::test {

namespace {
const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

int ListenOnLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname below reads back which one it was.
    a.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) {
        close(fd);
        throw std::runtime_error("bind/listen on loopback failed");
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}
}  // namespace

bool LoopbackReply::Write(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE that would end the test process.
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

void LoopbackReply::Send(int status, const std::string& body, const std::string& contentType,
                         const std::string& extraHeaders) {
    // The blank line follows extraHeaders directly, so each extra header must bring its own
    // "\r\n".
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n" +
                       "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n" + extraHeaders + "\r\n";
    if (Write(head)) Write(body);
}

void LoopbackReply::Drip(const std::string& bytes, int msBetween) {
    for (char c : bytes) {
        if (stopping_ || !Write(std::string(1, c))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(msBetween));
    }
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = ListenOnLoopback(port_);
    acceptThread_ = std::thread([this] { Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    shutdown(listenFd_, SHUT_RDWR);
    // Once this thread has ended nothing adds to openFds_ or connections_, so the loops below miss
    // no connection.
    acceptThread_.join();
    close(listenFd_);
    {
        std::lock_guard lock(m_);
        // Wakes threads blocked in recv or send. The lock is released before the joins because
        // Serve takes it on its way out.
        for (int fd : openFds_) shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : connections_) t.join();
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackHttpServer::UnusedPort() {
    int port = 0;
    close(ListenOnLoopback(port));
    return port;
}

void LoopbackHttpServer::Accept() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit makes the loop look at stopping_ again even when no client connects.
        if (poll(&p, 1, 50) <= 0) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(m_);
        // Listed before its thread starts, so Serve finds the socket there when it removes it.
        openFds_.push_back(fd);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackHttpServer::Serve(int fd) {
    std::string in;
    char buf[4096];
    size_t headEnd = std::string::npos;
    // The head may arrive in pieces. If the peer closes before the blank line, headEnd stays npos
    // and the handler is not called.
    while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
    }
    if (headEnd != std::string::npos) {
        LoopbackRequest req;
        std::string head = in.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
        req.method = first.substr(0, sp1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4,
        // "/a".
        req.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
        // pos rests on the "\r\n" before a header line, hence the +2. The last line has no "\r\n"
        // after it, so next is npos and the loop ends.
        for (size_t pos = lineEnd; pos != std::string::npos && pos < head.size();) {
            size_t next = head.find("\r\n", pos + 2);
            std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
                size_t v = line.find_first_not_of(' ', colon + 1);
                req.headers[name] = v == std::string::npos ? "" : line.substr(v);
            }
            pos = next;
        }
        // recv may have brought part of the body with the head. With a Content-Length of 10 and 4
        // bytes here, the loop below waits for 6 more.
        req.body = in.substr(headEnd + 4);
        size_t want = req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
        while (req.body.size() < want) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.body.append(buf, static_cast<size_t>(n));
        }
        ++requests_;
        LoopbackReply reply(fd, stopping_);
        handler_(req, reply);
    }
    {
        std::lock_guard lock(m_);
        // Removed before close, because the kernel may give the same number to a new connection.
        std::erase(openFds_, fd);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

}  // namespace snip::test
