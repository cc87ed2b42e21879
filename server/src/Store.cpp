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

bool Store::AddPlayer(const std::string& id, const std::string& secretHash) {
    Reply r(Command({"HSETNX", PlayerKey(id), "secret", secretHash}));
    if (r->integer != 1) return false;
    Reply(Command({"HSET", PlayerKey(id), "created", std::to_string(time(nullptr))}));
    return true;
}

std::optional<std::string> Store::SecretHash(const std::string& id) {
    Reply r(Command({"HGET", PlayerKey(id), "secret"}));
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return std::string(r->str, r->len);
}

std::pair<long long, std::optional<std::string>> Store::CountRequest(const std::string& key, int windowSeconds,
                                                                     const std::string& id) {
    std::vector<std::vector<std::string>> cmds{{"INCR", key}, {"EXPIRE", key, std::to_string(windowSeconds), "NX"}};
    if (!id.empty()) cmds.push_back({"HGET", PlayerKey(id), "secret"});
    auto raw = Pipeline(cmds);
    std::vector<Reply> r(raw.begin(), raw.end());
    std::optional<std::string> secret;
    if (r.size() > 2 && r[2]->type == REDIS_REPLY_STRING) secret = std::string(r[2]->str, r[2]->len);
    return {r[0]->integer, secret};
}

std::pair<long long, long long> Store::Report(const std::string& board, const std::string& id, long long value) {
    std::string key = BoardKey(board);
    // GT: only a better value replaces the best; a lower one changes nothing.
    auto raw = Pipeline({{"ZADD", key, "GT", std::to_string(value), id}, {"ZSCORE", key, id}, {"ZREVRANK", key, id}});
    std::vector<Reply> r(raw.begin(), raw.end());
    Reply& best = r[1];
    Reply& rank = r[2];
    long long b = best->type == REDIS_REPLY_STRING ? std::stoll(std::string(best->str, best->len)) : value;
    return {b, rank->type == REDIS_REPLY_INTEGER ? rank->integer + 1 : 0};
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
