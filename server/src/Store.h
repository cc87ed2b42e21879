// The leaderboard's storage in Redis. The server keeps nothing itself: every request
// reads and writes here, so any number of server copies can share one Redis (or one
// Redis Cluster). Keys carry hash tags so that a cluster places them sensibly:
//   player:{ID}      hash: "secret" = hex SHA-256 of the player's secret, "created"
//   rate:{ID}        the player's report count in the current rate window
//   board:{NAME}     sorted set: member = player id, score = the player's best value
// A player's keys share one slot ({ID}); each board is one key, so its ranks and top
// lists are O(log n) on one node. Against a Redis Cluster (RedisAddress::cluster) each
// command goes to the node that holds its key's slot, read from CLUSTER SLOTS and
// corrected by MOVED and ASK answers.
#pragma once
#include <hiredis/hiredis.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snipserver {

struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    int timeoutMs = 1000;
    /// A Redis Cluster, reached through this node: commands go where their keys live.
    bool cluster = false;
};

/// Redis could not be reached or answered with an error.
struct StoreDown {
    std::string why;
    /// No connection, or it broke (rather than an answer Redis gave).
    bool connection = false;
};

std::string PlayerKey(const std::string& id);
std::string RateKey(const std::string& id);
std::string BoardKey(const std::string& board);
/// The cluster slot of `key` (CRC16 of its hash tag, or of the whole key without one).
int KeySlot(const std::string& key);

/// One connection per Redis node (one Store per server thread). Every call throws
/// StoreDown when Redis fails; the next call connects again.
class Store {
public:
    explicit Store(RedisAddress a);
    ~Store();
    Store(const Store&) = delete;

    /// Creates the player if the id is new; false when it was taken.
    bool AddPlayer(const std::string& id, const std::string& secretHash);
    /// Counts one request in the window of `windowSeconds` under `key` and returns the count.
    long long CountRequest(const std::string& key, int windowSeconds);

    struct ReportOutcome {
        enum Kind { Accepted, TooMany, WrongSecret } kind = WrongSecret;
        long long best = 0;  ///< the player's best on the board (Accepted)
        long long rank = 0;  ///< its 1-based rank (Accepted)
    };
    /// A whole score report in one round trip (a script run inside Redis; two against a
    /// cluster, where the board lives on its own node): counts it in
    /// the player's rate window of `windowSeconds`, refuses it past `limit` reports, then
    /// checks `secretHash` against the stored digest and only then keeps `value` if it
    /// beats the player's best (a lower one changes nothing).
    ReportOutcome CheckedReport(const std::string& board, const std::string& id, const std::string& secretHash,
                                long long value, int windowSeconds, int limit);
    struct Entry {
        std::string id;
        long long value = 0;
        long long rank = 0;
    };
    std::vector<Entry> Top(const std::string& board, int count);
    std::optional<Entry> Rank(const std::string& board, const std::string& id);
    bool Ping();

private:
    using Commands = std::vector<std::vector<std::string>>;
    /// Sends every command at once to the node of `key` and reads the answers (owned by
    /// the caller). A dropped connection is tried once more on a fresh one; a cluster's
    /// redirections are followed.
    std::vector<redisReply*> Run(const Commands& commands, const std::string& key);
    std::vector<redisReply*> RunOnce(const Commands& commands, const std::string& key);
    redisReply* Command(const std::vector<std::string>& args, const std::string& key);
    /// Runs a script by its digest, sending its text only when Redis does not know it
    /// (after a restart or SCRIPT FLUSH). Every key must be in one slot.
    redisReply* Script(const std::string& text, const std::string& sha1, const std::vector<std::string>& keys,
                       const std::vector<std::string>& args);

    struct Node {
        std::string host;
        int port = 0;
        redisContext* ctx = nullptr;
    };
    redisContext* Connection(size_t node);
    [[noreturn]] void Drop(size_t node, const std::string& why);
    size_t NodeAt(const std::string& host, int port);
    size_t NodeOf(const std::string& key);
    /// Reads the cluster's slot table from the first node that answers.
    void ReadSlots();
    RedisAddress address_;
    std::vector<Node> nodes_;             // [0]: the configured address
    std::vector<unsigned short> slots_;   // cluster: node index of each slot, empty until read
};

/// Hex SHA-256 of `text`.
std::string Sha256Hex(const std::string& text);
/// `bytes` random bytes from the system's generator, in hex.
std::string RandomHex(int bytes);
/// Compares two texts in time that depends only on their lengths.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace snipserver
