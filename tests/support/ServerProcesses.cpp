/*
 * Runs Redis and the leaderboard server as child processes and holds the test back until their
 * ports accept connections. Each wrapper picks a loopback port, passes it on the command line and
 * leaves the process itself to ChildProcess, which owns the pid. For a cluster, every node has to
 * be running before MakeRedisCluster joins them through redis-cli and polls until all of them
 * report a working state.
 */
#include "support/ServerProcesses.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/LoopbackHttpServer.h"

namespace snip::test {

bool ChildProcess::Start(const std::vector<std::string>& argv) {
    // Ends and reaps an earlier child first, so its pid is not lost when pid_ is overwritten.
    Stop();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> args;
        std::vector<std::string> copy = argv;
        for (auto& a : copy) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves out the exit handlers and stdio buffers
        // copied from the test process.
        _exit(127);
    }
    pid_ = pid;
    return pid > 0;
}

void ChildProcess::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Makes a second Stop do nothing. RedisProcess relies on this, as its destructor stops the
    // child before the member's own destructor does so again.
    pid_ = -1;
}

bool RedisAvailable() { return std::system("command -v redis-server >/dev/null 2>&1") == 0; }

bool WaitForPort(int port) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // Each try gets a new socket, since one whose connect failed cannot be relied on for
        // another.
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

namespace {
bool PortFree(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}
int ClusterNodePort() {
    for (;;) {
        int port = LoopbackHttpServer::UnusedPort();
        // A cluster node also listens on its port plus 10000, which must fit below 65536. A port
        // of 60000 is passed over; 40000 is taken if 50000 is free too.
        if (port + 10000 <= 65535 && PortFree(port + 10000)) return port;
    }
}
}  // namespace

RedisProcess::RedisProcess(bool clusterNode)
    : port_(clusterNode ? ClusterNodePort() : LoopbackHttpServer::UnusedPort()), cluster_(clusterNode) {
    // The pid keeps test processes apart and the port keeps the nodes within one test apart.
    dir_ = (std::filesystem::temp_directory_path() / ("snip_redis_" + std::to_string(getpid()) + "_" +
                                                      std::to_string(port_)))
               .string();
    std::filesystem::create_directories(dir_);
}

RedisProcess::~RedisProcess() {
    // Redis must have ended before its folder goes, or it could still write there. The error_code
    // form keeps remove_all from throwing on a file system error inside the destructor.
    process_.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

bool RedisProcess::Start() {
    // Every write reaches the append-only file before Redis answers it.
    std::vector<std::string> argv{"redis-server", "--port",       std::to_string(port_), "--bind", "127.0.0.1",
                                  "--dir",        dir_,           "--appendonly",        "yes",    "--appendfsync",
                                  "always",       "--save",       "",                    "--daemonize", "no"};
    if (cluster_) argv.insert(argv.end(), {"--cluster-enabled", "yes", "--cluster-config-file", dir_ + "/nodes.conf"});
    // The first call tells only that the fork worked. A missing redis-server shows up as a port
    // that does not open within WaitForPort's 5 seconds.
    return process_.Start(argv) && WaitForPort(port_);
}

std::string RedisProcess::Cli(const std::string& args) const {
    // popen hands this to a shell, so args is split and quoted by shell rules.
    std::string cmd = "redis-cli -p " + std::to_string(port_) + " " + args;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool MakeRedisCluster(const std::vector<RedisProcess*>& nodes) {
    std::string cmd = "redis-cli --cluster create";
    for (const RedisProcess* n : nodes) cmd += " 127.0.0.1:" + std::to_string(n->port());
    // Without --cluster-yes redis-cli would stop to ask for confirmation of its slot layout.
    cmd += " --cluster-yes >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    // The nodes agree on the slots a moment after redis-cli is done.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        bool ok = true;
        // After the first node that is not ready, the rest are not asked until the next round.
        for (const RedisProcess* n : nodes) ok = ok && n->Cli("cluster info").find("cluster_state:ok") != std::string::npos;
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool LeaderboardServerProcess::Start(int redisPort, const std::string& docs, const std::vector<std::string>& extra) {
    // Each Start takes a new port, so a Url built before a restart no longer fits, unlike
    // RedisProcess, which keeps its port.
    port_ = LoopbackHttpServer::UnusedPort();
    std::vector<std::string> argv{SNIP_SERVER_EXE, "--port", std::to_string(port_), "--redis-port",
                                  std::to_string(redisPort), "--docs", docs, "--threads", "8"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return process_.Start(argv) && WaitForPort(port_);
}

std::string LeaderboardServerProcess::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

}  // namespace snip::test
