/*
 * Keeps players, rate counts and score boards in Redis, on one server or on a cluster. A public
 * operation builds its commands and hands them to Run, directly or through Command or Script;
 * RunOnce picks the node by key, sends the batch, follows cluster redirections and returns raw
 * replies that the caller must free. Connections open on first use and stay in nodes_, and slots_
 * caches which node holds which slot, empty meaning not known. Neither is locked, so a Store
 * belongs to one thread at a time. Failures to reach Redis and error replies surface as StoreDown.
 */
#include "Store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace snipserver {

// The braces are a cluster hash tag: KeySlot hashes only what is inside them, so player:{X} and
// rate:{X} land in the same slot and one script may touch both. The board key is tagged with the
// board name and usually lands elsewhere.
std::string PlayerKey(const std::string& id) { return "player:{" + id + "}"; }
std::string RateKey(const std::string& id) { return "rate:{" + id + "}"; }
std::string BoardKey(const std::string& board) { return "board:{" + board + "}"; }

namespace {
// High half of the byte first, so 0xaf becomes "af". The digits are lowercase, which matters
// because digests are compared as text.
std::string Hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}
// Frees a reply with its nested elements. Elements reached through r->element belong to the outer
// reply and must not be wrapped on their own.
struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// The score report runs inside Redis, so that no other client sees it half done. Its
// first part counts the report in the player's rate window and checks the secret:
// KEYS rate:{ID}, player:{ID}; ARGV window seconds, limit, hex digest of the secret
// given. The count comes before the check, so guessing secrets is cut off like any
// flood; the digests are compared in time that does not depend on where they differ.
const std::string kCheckLua = R"lua(
local n = redis.call('INCR', KEYS[1])
redis.call('EXPIRE', KEYS[1], ARGV[1], 'NX')
if n > tonumber(ARGV[2]) then return {1} end
local stored = redis.call('HGET', KEYS[2], 'secret')
local given = ARGV[3]
if not stored or #stored ~= #given then return {2} end
local diff = 0
for i = 1, #given do diff = bit.bor(diff, bit.bxor(stored:byte(i), given:byte(i))) end
if diff ~= 0 then return {2} end
)lua";
// Its second part keeps the value if it beats the player's best and answers
// {0, best, rank}: the last key is board:{NAME}, the last two arguments value and id.
const std::string kBoardLua = R"lua(
local board, value, id = KEYS[#KEYS], ARGV[#ARGV - 1], ARGV[#ARGV]
redis.call('ZADD', board, 'GT', value, id)
return {0, tonumber(redis.call('ZSCORE', board, id)), redis.call('ZREVRANK', board, id) + 1}
)lua";
// One Redis: both parts in one script, one round trip. A cluster keeps the board on
// its own node and refuses a script over keys of two slots: the parts run apart.
const std::string kReportLua = kCheckLua + kBoardLua;
// The check part returns only when it refuses and otherwise runs off its end, so this line
// supplies the {0} that Outcome reads as accepted.
const std::string kCheckOnlyLua = kCheckLua + "return {0}\n";

// EVALSHA names a script by the SHA-1 of its text, as 40 hex digits, so this must be taken over
// exactly the text that EVAL would send.
std::string Sha1Hex(const std::string& text) {
    unsigned char d[20];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), d, &len, EVP_sha1(), nullptr);
    return Hex(d, len);
}
// These are initialised in order of definition within this file, so they must stay below the
// script texts they digest.
const std::string kReportSha1 = Sha1Hex(kReportLua);
const std::string kCheckOnlySha1 = Sha1Hex(kCheckOnlyLua);
const std::string kBoardSha1 = Sha1Hex(kBoardLua);

// The fixed number of hash slots in a Redis Cluster; slots run from 0 to 16383.
constexpr int kSlots = 16384;

// CRC16-CCITT (XModem), the cluster's key hash.
unsigned Crc16(const char* p, size_t n) {
    unsigned crc = 0;
    for (size_t i = 0; i < n; ++i) {
        // The cast through unsigned char keeps bytes above 127 from being sign-extended into the
        // upper bits.
        crc ^= static_cast<unsigned>(static_cast<unsigned char>(p[i])) << 8;
        // The test looks at bit 15 alone, so bits shifted past it do no harm until the mask below
        // drops them.
        for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
        crc &= 0xffff;
    }
    return crc;
}

std::string ErrorText(const redisReply* r) { return std::string(r->str, r->len); }
}  // namespace

// Must agree with the cluster's own hashing, or requests go to the wrong node first. "rate:{ab}"
// hashes "ab"; "x{}y" and a key without a closing brace are hashed whole.
int KeySlot(const std::string& key) {
    // Only the part inside the first {...} counts, when it is not empty.
    size_t open = key.find('{');
    if (open != std::string::npos) {
        size_t close = key.find('}', open + 1);
        if (close != std::string::npos && close > open + 1)
            return static_cast<int>(Crc16(key.data() + open + 1, close - open - 1) % kSlots);
    }
    return static_cast<int>(Crc16(key.data(), key.size()) % kSlots);
}

// Gives 64 lowercase hex digits. The stored secret and the digest in a report both come from here,
// so changing it would make existing players' secrets stop matching.
std::string Sha256Hex(const std::string& text) {
    unsigned char d[32];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), d, &len, EVP_sha256(), nullptr);
    return Hex(d, len);
}

// The result has two characters per byte: 16 bytes give a 32-character id. A failing generator
// throws std::runtime_error, which a handler for StoreDown does not catch.
std::string RandomHex(int bytes) {
    std::vector<unsigned char> b(static_cast<size_t>(bytes));
    if (RAND_bytes(b.data(), bytes) != 1) throw std::runtime_error("no random bytes");
    return Hex(b.data(), b.size());
}

// Node 0 is the configured address. It is the default for requests without a key and the first one
// asked for the slot table; nothing connects yet.
Store::Store(RedisAddress a) : address_(std::move(a)) { nodes_.push_back({address_.host, address_.port, nullptr}); }

Store::~Store() {
    for (Node& n : nodes_)
        if (n.ctx) redisFree(n.ctx);
}

// Returns the open connection of a node or makes one. The same limit serves for connecting and for
// later commands; 1500 ms splits into 1 s and 500000 µs.
redisContext* Store::Connection(size_t node) {
    Node& n = nodes_[node];
    if (n.ctx) return n.ctx;
    timeval tv{address_.timeoutMs / 1000, (address_.timeoutMs % 1000) * 1000};
    n.ctx = redisConnectWithTimeout(n.host.c_str(), n.port, tv);
    if (!n.ctx || n.ctx->err) {
        std::string why = n.ctx ? n.ctx->errstr : "out of memory";
        if (n.ctx) redisFree(n.ctx);
        n.ctx = nullptr;
        slots_.clear();  // a cluster node gone: its slots may have moved
        throw StoreDown{"cannot reach Redis at " + n.host + ":" + std::to_string(n.port) + ": " + why, true};
    }
    redisSetTimeout(n.ctx, tv);
    return n.ctx;
}

// Does not return: it throws with the connection flag set, which is what lets Run try again. The
// reason arrives as its own string, so it outlives the context freed here.
void Store::Drop(size_t node, const std::string& why) {
    redisFree(nodes_[node].ctx);
    nodes_[node].ctx = nullptr;  // the next call connects again
    slots_.clear();
    throw StoreDown{"Redis failed: " + why, true};
}

// Finds or adds a node and returns its index. Indexes stay valid because entries are not removed,
// but adding one may move the others, so don't hold a Node reference across this call.
size_t Store::NodeAt(const std::string& host, int port) {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].host == host && nodes_[i].port == port) return i;
    nodes_.push_back({host, port, nullptr});
    return nodes_.size() - 1;
}

// Asks the known nodes in turn until one gives a complete table. Nodes learnt from an incomplete
// answer are appended to nodes_, so the same loop goes on to ask them too.
void Store::ReadSlots() {
    std::string why = "no node answered";
    for (size_t i = 0; i < nodes_.size(); ++i) {
        redisReply* raw = nullptr;
        try {
            raw = static_cast<redisReply*>(redisCommand(Connection(i), "CLUSTER SLOTS"));
        } catch (const StoreDown& e) {
            why = e.why;
            continue;
        }
        if (!raw) {
            why = nodes_[i].ctx->errstr;
            redisFree(nodes_[i].ctx);
            nodes_[i].ctx = nullptr;
            continue;
        }
        Reply r(raw);
        if (r->type != REDIS_REPLY_ARRAY) {
            why = r->type == REDIS_REPLY_ERROR ? ErrorText(r.get()) : "CLUSTER SLOTS gave no table";
            continue;
        }
        // An unfilled entry would look like node 0, so coverage is tracked separately.
        std::vector<unsigned short> table(kSlots, 0);
        std::vector<bool> covered(kSlots, false);
        // A copy, since NodeAt may grow nodes_ while the entries are read.
        std::string queriedHost = nodes_[i].host;
        // Each entry: start slot, end slot, then the master as [host, port, ...].
        for (size_t e = 0; e < r->elements; ++e) {
            redisReply* range = r->element[e];
            if (range->type != REDIS_REPLY_ARRAY || range->elements < 3) continue;
            redisReply* master = range->element[2];
            if (master->type != REDIS_REPLY_ARRAY || master->elements < 2) continue;
            std::string host(master->element[0]->str ? master->element[0]->str : "", master->element[0]->len);
            if (host.empty() || host == "?") host = queriedHost;  // a node that does not know its own address
            size_t node = NodeAt(host, static_cast<int>(master->element[1]->integer));
            for (long long slot = range->element[0]->integer; slot <= range->element[1]->integer && slot < kSlots;
                 ++slot) {
                table[static_cast<size_t>(slot)] = static_cast<unsigned short>(node);
                covered[static_cast<size_t>(slot)] = true;
            }
        }
        // With a gap, keys of the missing slots would silently go to node 0, so the whole table is
        // refused and slots_ is left alone.
        if (std::find(covered.begin(), covered.end(), false) != covered.end()) {
            why = "the cluster does not cover every slot";
            continue;
        }
        slots_ = std::move(table);
        return;
    }
    throw StoreDown{"cannot read the cluster's slots: " + why};
}

// An empty key means any node will do. Connection and Drop empty the table on failure, so the next
// keyed request reads it afresh.
size_t Store::NodeOf(const std::string& key) {
    if (!address_.cluster || key.empty()) return 0;
    if (slots_.empty()) ReadSlots();
    return slots_[static_cast<size_t>(KeySlot(key))];
}

// Returns one reply per command, in order, owned by the caller. The second try sends the whole
// batch again, and the first may already have run before the connection broke: a repeated INCR
// counts twice, while ZADD GT with the same value changes nothing.
std::vector<redisReply*> Store::Run(const Commands& commands, const std::string& key) {
    // A connection that Redis dropped (a restart) is only found out by using it: one
    // more try on a fresh connection before the request is answered 503.
    try {
        return RunOnce(commands, key);
    } catch (const StoreDown& e) {
        if (!e.connection) throw;  // Redis answered with an error
        return RunOnce(commands, key);
    }
}

std::vector<redisReply*> Store::RunOnce(const Commands& commands, const std::string& key) {
    size_t node = NodeOf(key);
    bool asking = false;
    // A cluster answers MOVED (the slot lives elsewhere now) or ASK (it is being moved:
    // ask that node this once); a few hops at most.
    for (int hop = 0; hop < 5; ++hop) {
        redisContext* c = Connection(node);
        // ASKING brings a reply of its own, hence the extra read below and the erase that lines
        // the replies up with the commands again.
        if (asking) redisAppendCommand(c, "ASKING");
        for (const auto& args : commands) {
            std::vector<const char*> argv;
            std::vector<size_t> lens;
            for (const std::string& a : args) {
                argv.push_back(a.data());
                lens.push_back(a.size());
            }
            redisAppendCommandArgv(c, static_cast<int>(args.size()), argv.data(), lens.data());
        }
        std::vector<Reply> replies;
        for (size_t i = 0; i < commands.size() + (asking ? 1 : 0); ++i) {
            void* reply = nullptr;
            // Drop throws, and the replies read so far are freed by their owners in the vector.
            if (redisGetReply(c, &reply) != REDIS_OK || !reply) Drop(node, c->errstr);
            replies.emplace_back(static_cast<redisReply*>(reply));
        }
        if (asking) replies.erase(replies.begin());
        std::string error;
        // All replies have been read by now, so the connection is in step and can be reused even
        // when one of them is an error.
        for (const Reply& r : replies)
            if (r->type == REDIS_REPLY_ERROR) {
                error = ErrorText(r.get());
                break;
            }
        if (error.empty()) {
            std::vector<redisReply*> out;
            for (Reply& r : replies) out.push_back(r.release());
            return out;
        }
        bool moved = error.rfind("MOVED ", 0) == 0;
        if (!address_.cluster || !(moved || error.rfind("ASK ", 0) == 0)) throw StoreDown{"Redis error: " + error};
        // "MOVED 3999 127.0.0.1:6381"
        size_t sp = error.find(' ', moved ? 6 : 4), colon = error.rfind(':');
        if (sp == std::string::npos || colon == std::string::npos || colon < sp)
            throw StoreDown{"Redis error: " + error};
        int slot = std::atoi(error.c_str() + (moved ? 6 : 4));
        std::string host = error.substr(sp + 1, colon - sp - 1);
        // An empty host means the node that answered, on another port.
        node = NodeAt(host.empty() ? nodes_[node].host : host, std::atoi(error.c_str() + colon + 1));
        // Only MOVED updates the table. After ASK the slot still belongs to the old node, so later
        // requests must keep starting there.
        asking = !moved;
        if (moved && !slots_.empty() && slot >= 0 && slot < kSlots)
            slots_[static_cast<size_t>(slot)] = static_cast<unsigned short>(node);
    }
    throw StoreDown{"Redis error: too many cluster redirections"};
}

redisReply* Store::Command(const std::vector<std::string>& args, const std::string& key) {
    return Run({args}, key)[0];
}

// Sends just the digest, and the full text only when Redis does not have the script, as after a
// restart; EVAL then caches it for later calls. The first key chooses the node, so on a cluster
// the keys must share a slot.
redisReply* Store::Script(const std::string& text, const std::string& sha1, const std::vector<std::string>& keys,
                          const std::vector<std::string>& args) {
    std::vector<std::string> call{"EVALSHA", sha1, std::to_string(keys.size())};
    call.insert(call.end(), keys.begin(), keys.end());
    call.insert(call.end(), args.begin(), args.end());
    const std::string& key = keys.empty() ? std::string() : keys[0];
    try {
        return Command(call, key);
    } catch (const StoreDown& e) {
        // Searched for anywhere in the text, because RunOnce puts "Redis error: " in front of what
        // Redis said.
        if (e.why.find("NOSCRIPT") == std::string::npos) throw;
        call[0] = "EVAL";
        call[1] = text;
        return Command(call, key);
    }
}

namespace {
// Turns the first number of a script's answer into an outcome: 0 accepted, 1 too many, anything
// else wrong secret. A bare {0} is valid for the check-only script, so callers that need best and
// rank must test for three elements themselves.
Store::ReportOutcome Outcome(const redisReply* r) {
    if (r->type != REDIS_REPLY_ARRAY || r->elements < 1 || r->element[0]->type != REDIS_REPLY_INTEGER)
        throw StoreDown{"Redis gave an unexpected answer to the report"};
    Store::ReportOutcome out;
    switch (r->element[0]->integer) {
        case 0:
            out.kind = Store::ReportOutcome::Accepted;
            if (r->elements >= 3) {
                out.best = r->element[1]->integer;
                out.rank = r->element[2]->integer;
            }
            break;
        case 1: out.kind = Store::ReportOutcome::TooMany; break;
        default: out.kind = Store::ReportOutcome::WrongSecret; break;
    }
    return out;
}
}  // namespace

// With a limit of 30, the 31st report of a window is refused before its secret is looked at. The
// expiry is set with NX, so further reports do not prolong the window.
Store::ReportOutcome Store::CheckedReport(const std::string& board, const std::string& id,
                                          const std::string& secretHash, long long value, int windowSeconds,
                                          int limit) {
    std::vector<std::string> check{std::to_string(windowSeconds), std::to_string(limit), secretHash};
    std::vector<std::string> keep{std::to_string(value), id};
    if (!address_.cluster) {
        // The order matters: the check part reads its three arguments from the front, the board
        // part reads value and id from the end.
        check.insert(check.end(), keep.begin(), keep.end());
        Reply r(Script(kReportLua, kReportSha1, {RateKey(id), PlayerKey(id), BoardKey(board)}, check));
        ReportOutcome out = Outcome(r.get());
        if (out.kind == ReportOutcome::Accepted && r->elements < 3)
            throw StoreDown{"Redis gave an unexpected answer to the report"};
        return out;
    }
    Reply checked(Script(kCheckOnlyLua, kCheckOnlySha1, {RateKey(id), PlayerKey(id)}, check));
    ReportOutcome out = Outcome(checked.get());
    if (out.kind != ReportOutcome::Accepted) return out;
    // Reached only after the check has passed. If this step throws, the report has been counted
    // but its value may not be on the board.
    Reply kept(Script(kBoardLua, kBoardSha1, {BoardKey(board)}, keep));
    out = Outcome(kept.get());
    if (out.kind != ReportOutcome::Accepted || kept->elements < 3)
        throw StoreDown{"Redis gave an unexpected answer to the report"};
    return out;
}

// HSETNX makes claiming the id atomic: if it is taken the answer is 0, the existing secret stays
// untouched and the caller must pick another id.
bool Store::AddPlayer(const std::string& id, const std::string& secretHash) {
    Reply r(Command({"HSETNX", PlayerKey(id), "secret", secretHash}, PlayerKey(id)));
    if (r->integer != 1) return false;
    Reply(Command({"HSET", PlayerKey(id), "created", std::to_string(time(nullptr))}, PlayerKey(id)));
    return true;
}

// Returns the count including this request. The key is used as given, and EXPIRE with NX starts
// the window at the first request without moving its end later.
long long Store::CountRequest(const std::string& key, int windowSeconds) {
    auto raw = Run({{"INCR", key}, {"EXPIRE", key, std::to_string(windowSeconds), "NX"}}, key);
    std::vector<Reply> r(raw.begin(), raw.end());
    return r[0]->integer;
}

std::vector<Store::Entry> Store::Top(const std::string& board, int count) {
    // The end index is inclusive, so a count of 10 asks for 0 to 9. The count must be at least 1:
    // 0 would give -1, which Redis takes as the last entry and so the whole board.
    Reply r(Command({"ZREVRANGE", BoardKey(board), "0", std::to_string(count - 1), "WITHSCORES"}, BoardKey(board)));
    std::vector<Entry> out;
    // The answer is flat, id then score: i = 0 gives rank 1, i = 2 gives rank 2. Players with
    // equal values still get different ranks.
    for (size_t i = 0; i + 1 < r->elements; i += 2) {
        Entry e;
        e.id.assign(r->element[i]->str, r->element[i]->len);
        e.value = std::stoll(std::string(r->element[i + 1]->str, r->element[i + 1]->len));
        e.rank = static_cast<long long>(i / 2 + 1);
        out.push_back(std::move(e));
    }
    return out;
}

std::optional<Store::Entry> Store::Rank(const std::string& board, const std::string& id) {
    std::string key = BoardKey(board);
    auto raw = Run({{"ZSCORE", key, id}, {"ZREVRANK", key, id}}, key);
    std::vector<Reply> r(raw.begin(), raw.end());
    // Both are nil when the player has no value on the board, or when the board does not exist.
    if (r[0]->type != REDIS_REPLY_STRING || r[1]->type != REDIS_REPLY_INTEGER) return std::nullopt;
    // ZREVRANK counts from 0 at the highest value, so the leader's 0 becomes rank 1.
    return Entry{id, std::stoll(std::string(r[0]->str, r[0]->len)), r[1]->integer + 1};
}

bool Store::Ping() {
    // Against a cluster: the slot table is read (so every slot has a master), then the
    // node of one board answers.
    Reply r(Command({"PING"}, address_.cluster ? BoardKey("normal") : ""));
    // PONG arrives as a status reply. An unreachable store or an error reply throws StoreDown
    // instead of giving false.
    return r->type == REDIS_REPLY_STATUS;
}

}  // namespace snipserver
