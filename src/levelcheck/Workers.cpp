/*
 * Spreads numbered tasks over forked children and gathers their string results through pipes.
 * RunParallel forks the workers, hands each a task index and polls their result pipes; a result is
 * stored under its index and frees its worker for the next task. Serve is the child's side of that
 * exchange, and ReadAll and WriteAll keep both sides in step by moving whole fields. An index of
 * -1 or a closed pipe ends a worker, and the parent then reaps it.
 */
#include "levelcheck/Workers.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace snip::check {
namespace {

// A pipe may take fewer bytes than offered, so the rest goes out in further calls; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const void* data, size_t n) {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// False also covers the other end closing before n bytes came, which is how the parent notices a
// dead worker.
bool ReadAll(int fd, void* data, size_t n) {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

struct Worker {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    int task = -1;  // the task it holds, -1 when idle
};

// The worker's loop: a task index in, its result out (index, length, bytes), until -1 or EOF.
[[noreturn]] void Serve(int in, int out, const std::function<std::string(int)>& task) {
    for (int32_t i; ReadAll(in, &i, sizeof i) && i >= 0;) {
        std::string r = task(i);
        uint32_t len = static_cast<uint32_t>(r.size());
        // For task 5 with the result "abc" this sends 4 + 4 + 3 = 11 bytes.
        if (!WriteAll(out, &i, sizeof i) || !WriteAll(out, &len, sizeof len) || !WriteAll(out, r.data(), r.size())) break;
    }
    // _exit skips the exit handlers and static destructors inherited from the parent, and the
    // stdio flush with them, so the flush is done by hand.
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace

std::vector<std::string> RunParallel(int count, int jobs, const std::function<std::string(int)>& task,
                                     const std::string& crashed) {
    std::vector<std::string> results(static_cast<size_t>(count));
    if (jobs <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) results[i] = task(i);
        return results;
    }
    std::fflush(nullptr);  // nothing buffered is printed twice
    std::vector<Worker> workers;
    for (int w = 0; w < std::min(jobs, count); ++w) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) break;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            // fork also copied the parent's ends of the earlier workers' pipes. Left open here,
            // they would keep those workers from seeing EOF when the parent closes its own.
            for (auto& o : workers) {
                ::close(o.toChild);
                ::close(o.fromChild);
            }
            Serve(down[0], up[1], task);
        }
        ::close(down[0]);
        ::close(up[1]);
        if (pid < 0) {
            ::close(down[1]);
            ::close(up[0]);
            break;
        }
        workers.push_back({pid, down[1], up[0], -1});
    }
    if (workers.empty()) {  // no fork: do the work here
        for (int i = 0; i < count; ++i) results[i] = task(i);
        return results;
    }
    int next = 0, done = 0;
    auto hand = [&](Worker& w) {
        if (next >= count) return;
        int32_t i = next;
        // next moves on only after a successful write, so a task that could not be sent remains to
        // be handed out.
        if (WriteAll(w.toChild, &i, sizeof i)) {
            w.task = next++;
        }
    };
    for (auto& w : workers) hand(w);
    while (done < count) {
        std::vector<pollfd> fds;
        std::vector<Worker*> who;
        for (auto& w : workers)
            if (w.task >= 0) {
                fds.push_back({w.fromChild, POLLIN, 0});
                // These pointers stay valid because workers does not grow once the forking is
                // over.
                who.push_back(&w);
            }
        if (fds.empty()) {  // every worker died: finish here
            for (; next < count; ++next, ++done) results[next] = task(next);
            break;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *who[k];
            int32_t i = -1;
            uint32_t len = 0;
            std::string r;
            bool ok = ReadAll(w.fromChild, &i, sizeof i) && ReadAll(w.fromChild, &len, sizeof len);
            if (ok) {
                r.resize(len);
                ok = ReadAll(w.fromChild, r.data(), len);
            }
            if (!ok || i != w.task) {
                // The task is not tried again, so one that kills its worker costs a single worker.
                results[w.task] = crashed;
                ++done;
                w.task = -1;
                ::close(w.toChild);
                ::close(w.fromChild);
                w.toChild = w.fromChild = -1;
                continue;
            }
            results[i] = std::move(r);
            ++done;
            w.task = -1;
            hand(w);
        }
    }
    for (auto& w : workers) {
        if (w.toChild >= 0) {
            int32_t stop = -1;
            WriteAll(w.toChild, &stop, sizeof stop);
            ::close(w.toChild);
        }
        if (w.fromChild >= 0) ::close(w.fromChild);
        // Dead workers are waited for too, so none is left as a zombie.
        int status = 0;
        ::waitpid(w.pid, &status, 0);
    }
    return results;
}

}  // namespace snip::check
