#include "Store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace snipserver {

std::string PlayerKey(const std::string& id) { return "player:{" + id + "}"; }
std::string RateKey(const std::string& id) { return "rate:{" + id + "}"; }
std::string BoardKey(const std::string& board) { return "board:{" + board + "}"; }

namespace {
std::string Hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}
struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// The score report, run inside Redis so that it costs one round trip and no other
// client sees it half done. KEYS: rate:{ID}, player:{ID}, board:{NAME}; ARGV: window
// seconds, limit, hex digest of the secret given, value, id. The rate count comes
// before the secret check, so guessing secrets is cut off like any flood. The digests
// are compared in time that does not depend on where they differ.
const char* kReportScript = R"lua(
local n = redis.call('INCR', KEYS[1])
redis.call('EXPIRE', KEYS[1], ARGV[1], 'NX')
if n > tonumber(ARGV[2]) then return {1} end
local stored = redis.call('HGET', KEYS[2], 'secret')
local given = ARGV[3]
if not stored or #stored ~= #given then return {2} end
local diff = 0
for i = 1, #given do diff = bit.bor(diff, bit.bxor(stored:byte(i), given:byte(i))) end
if diff ~= 0 then return {2} end
redis.call('ZADD', KEYS[3], 'GT', ARGV[4], ARGV[5])
local best = redis.call('ZSCORE', KEYS[3], ARGV[5])
return {0, tonumber(best), redis.call('ZREVRANK', KEYS[3], ARGV[5]) + 1}
)lua";

std::string Sha1Hex(const std::string& text) {
    unsigned char d[20];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), d, &len, EVP_sha1(), nullptr);
    return Hex(d, len);
}
const std::string kReportSha1 = Sha1Hex(kReportScript);
}  // namespace

std::string Sha256Hex(const std::string& text) {
    unsigned char d[32];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), d, &len, EVP_sha256(), nullptr);
    return Hex(d, len);
}

std::string RandomHex(int bytes) {
    std::vector<unsigned char> b(static_cast<size_t>(bytes));
    if (RAND_bytes(b.data(), bytes) != 1) throw std::runtime_error("no random bytes");
    return Hex(b.data(), b.size());
}

bool SameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Store::~Store() {
    if (ctx_) redisFree(ctx_);
}

void Store::Connect() {
    if (ctx_) return;
    timeval tv{address_.timeoutMs / 1000, (address_.timeoutMs % 1000) * 1000};
    ctx_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, tv);
    if (!ctx_ || ctx_->err) {
        std::string why = ctx_ ? ctx_->errstr : "out of memory";
        if (ctx_) redisFree(ctx_);
        ctx_ = nullptr;
        throw StoreDown{"cannot reach Redis: " + why};
    }
    redisSetTimeout(ctx_, tv);
}

void Store::Drop(const std::string& why) {
    redisFree(ctx_);
    ctx_ = nullptr;  // the next call connects again
    throw StoreDown{"Redis failed: " + why};
}

std::vector<redisReply*> Store::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    // A connection that Redis dropped (a restart) is only found out by using it: one
    // more try on a fresh connection before the request is answered 503.
    try {
        return PipelineOnce(commands);
    } catch (const StoreDown&) {
        if (ctx_) throw;  // Redis answered with an error: not a connection fault
        return PipelineOnce(commands);
    }
}

std::vector<redisReply*> Store::PipelineOnce(const std::vector<std::vector<std::string>>& commands) {
    Connect();
    for (const auto& args : commands) {
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        redisAppendCommandArgv(ctx_, static_cast<int>(args.size()), argv.data(), lens.data());
    }
    std::vector<redisReply*> out;
    std::string error;
    for (size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        if (redisGetReply(ctx_, &reply) != REDIS_OK || !reply) {
            for (redisReply* r : out) freeReplyObject(r);
            Drop(ctx_->errstr);
        }
        auto* r = static_cast<redisReply*>(reply);
        if (r->type == REDIS_REPLY_ERROR && error.empty()) error.assign(r->str, r->len);
        out.push_back(r);
    }
    if (!error.empty()) {
        for (redisReply* r : out) freeReplyObject(r);
        throw StoreDown{"Redis error: " + error};
    }
    return out;
}

redisReply* Store::Command(const std::vector<std::string>& args) {
    try {
        return CommandOnce(args);
    } catch (const StoreDown&) {
        if (ctx_) throw;
        return CommandOnce(args);
    }
}

redisReply* Store::CommandOnce(const std::vector<std::string>& args) {
    Connect();
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    auto* r = static_cast<redisReply*>(redisCommandArgv(ctx_, static_cast<int>(args.size()), argv.data(), lens.data()));
    if (!r) Drop(ctx_->errstr);
    if (r->type == REDIS_REPLY_ERROR) {
        std::string why(r->str, r->len);
        freeReplyObject(r);
        throw StoreDown{"Redis error: " + why};
    }
    return r;
}

redisReply* Store::Script(const std::string& text, const std::string& sha1, const std::vector<std::string>& keys,
                          const std::vector<std::string>& args) {
    std::vector<std::string> call{"EVALSHA", sha1, std::to_string(keys.size())};
    call.insert(call.end(), keys.begin(), keys.end());
    call.insert(call.end(), args.begin(), args.end());
    try {
        return Command(call);
    } catch (const StoreDown& e) {
        if (e.why.find("NOSCRIPT") == std::string::npos) throw;
        call[0] = "EVAL";
        call[1] = text;
        return Command(call);
    }
}

Store::ReportOutcome Store::CheckedReport(const std::string& board, const std::string& id,
                                          const std::string& secretHash, long long value, int windowSeconds,
                                          int limit) {
    Reply r(Script(kReportScript, kReportSha1, {RateKey(id), PlayerKey(id), BoardKey(board)},
                   {std::to_string(windowSeconds), std::to_string(limit), secretHash, std::to_string(value), id}));
    if (r->type != REDIS_REPLY_ARRAY || r->elements < 1 || r->element[0]->type != REDIS_REPLY_INTEGER)
        throw StoreDown{"Redis gave an unexpected answer to the report"};
    ReportOutcome out;
    switch (r->element[0]->integer) {
        case 0:
            if (r->elements < 3) throw StoreDown{"Redis gave an unexpected answer to the report"};
            out.kind = ReportOutcome::Accepted;
            out.best = r->element[1]->integer;
            out.rank = r->element[2]->integer;
            break;
        case 1: out.kind = ReportOutcome::TooMany; break;
        default: out.kind = ReportOutcome::WrongSecret; break;
    }
    return out;
}

bool Store::AddPlayer(const std::string& id, const std::string& secretHash) {
    Reply r(Command({"HSETNX", PlayerKey(id), "secret", secretHash}));
    if (r->integer != 1) return false;
    Reply(Command({"HSET", PlayerKey(id), "created", std::to_string(time(nullptr))}));
    return true;
}

long long Store::CountRequest(const std::string& key, int windowSeconds) {
    auto raw = Pipeline({{"INCR", key}, {"EXPIRE", key, std::to_string(windowSeconds), "NX"}});
    std::vector<Reply> r(raw.begin(), raw.end());
    return r[0]->integer;
}

std::vector<Store::Entry> Store::Top(const std::string& board, int count) {
    Reply r(Command({"ZREVRANGE", BoardKey(board), "0", std::to_string(count - 1), "WITHSCORES"}));
    std::vector<Entry> out;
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
    Reply score(Command({"ZSCORE", BoardKey(board), id}));
    if (score->type != REDIS_REPLY_STRING) return std::nullopt;
    Reply rank(Command({"ZREVRANK", BoardKey(board), id}));
    return Entry{id, std::stoll(std::string(score->str, score->len)), rank->integer + 1};
}

bool Store::Ping() {
    Reply r(Command({"PING"}));
    return r->type == REDIS_REPLY_STATUS;
}

}  // namespace snipserver
