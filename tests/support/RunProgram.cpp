/*
 * Runs the program in a forked child, gathers its stdout and stderr through two pipes, and turns
 * its stdout lines into the JSON events that Named and Summary search. Reading goes on until both
 * pipes end, and only then is the child waited for, since a child stuck on a full pipe would not
 * exit.
 */
#include "support/RunProgram.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace snip::test {

std::vector<nlohmann::json> ProgramRun::Named(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
        if (e.value("event", "") == name) out.push_back(e);
    return out;
}

nlohmann::json ProgramRun::Summary() const {
    auto s = Named("summary");
    return s.empty() ? nlohmann::json() : s.back();
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    ProgramRun run;
    int pipefd[2], errfd[2];
    if (pipe(pipefd) != 0) return run;
    if (pipe(errfd) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        dup2(errfd[1], STDERR_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        close(errfd[0]);
        close(errfd[1]);
        for (const auto& e : env) {
            auto eq = e.find('=');
            if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        std::string exe = SNIP_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end open, that pipe would never report its end and the loop
    // below would not finish.
    close(pipefd[1]);
    close(errfd[1]);
    // Both streams at once, so neither pipe fills while the other is read.
    pollfd fds[2] = {{pipefd[0], POLLIN, 0}, {errfd[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    char buf[4096];
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished stream can stay in the array.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, as in a shell: SIGSEGV, 11, gives 139.
    // A failed execv gives 127.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // The false turns exceptions off, so a line that is not JSON comes back discarded and is
        // left out of events.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) run.events.push_back(std::move(j));
    }
    return run;
}

}  // namespace snip::test
