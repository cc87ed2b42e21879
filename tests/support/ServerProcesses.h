// Redis and the leaderboard server as child processes of a test, each on a free
// loopback port, Redis in a temporary folder with its append-only file on. Both are
// stopped (and the folder removed) when the objects go.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace snip::test {

class ChildProcess {
public:
    ~ChildProcess() { Stop(); }
    /// Starts `argv` with stdout and stderr on /dev/null; false when it could not start.
    bool Start(const std::vector<std::string>& argv);
    /// SIGTERM, then waits for it to end.
    void Stop();
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

/// Whether Debian's redis-server is installed (scripts/install-deps installs it).
bool RedisAvailable();
/// Waits until something accepts connections on 127.0.0.1:port (5 s at most).
bool WaitForPort(int port);

class RedisProcess {
public:
    /// `clusterNode`: a node of a Redis Cluster (its bus port, 10000 above, is free too).
    explicit RedisProcess(bool clusterNode = false);
    ~RedisProcess();
    /// Starts Redis on its port (the same one again after Stop); false when it did not come up.
    bool Start();
    /// Shuts it down (the append-only file keeps what it accepted).
    void Stop() { process_.Stop(); }
    int port() const { return port_; }
    /// Runs redis-cli with `args` and returns its output.
    std::string Cli(const std::string& args) const;

private:
    ChildProcess process_;
    std::string dir_;
    int port_;
    bool cluster_;
};

/// Makes a cluster of `nodes` (started, each a cluster node), every slot on a master,
/// and waits until it answers; false when redis-cli could not make it.
bool MakeRedisCluster(const std::vector<RedisProcess*>& nodes);

class LeaderboardServerProcess {
public:
    /// Starts the server against Redis on `redisPort`, serving `docs`, with extra options.
    bool Start(int redisPort, const std::string& docs, const std::vector<std::string>& extra = {});
    void Stop() { process_.Stop(); }
    int port() const { return port_; }
    /// "http://127.0.0.1:PORT/" + path.
    std::string Url(const std::string& path = "") const;

private:
    ChildProcess process_;
    int port_ = 0;
};

}  // namespace snip::test
