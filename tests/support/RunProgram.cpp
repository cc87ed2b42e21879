#include "support/RunProgram.h"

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

ProgramRun RunProgram(const std::vector<std::string>& args) {
    ProgramRun run;
    int pipefd[2];
    if (pipe(pipefd) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv;
        std::string exe = SNIP_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) run.out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) run.events.push_back(std::move(j));
    }
    return run;
}

}  // namespace snip::test
