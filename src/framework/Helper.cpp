#include "framework/Helper.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/TextEncoding.h"
#include "framework/CPlayerPrefs.h"

namespace snip {

namespace {

// Process-wide on purpose: one hasher reused, and one prepared cipher per password for
// the life of the process (key derivation is the store's expensive step).
Md5& Hasher() {
    static Md5 md5;
    return md5;
}

std::unordered_map<std::string, std::unique_ptr<Aes256Cbc>>& Ciphers() {
    static std::unordered_map<std::string, std::unique_ptr<Aes256Cbc>> ciphers;
    return ciphers;
}

std::size_t& DerivedOnDemand() {
    static std::size_t n = 0;
    return n;
}

Bytes Derive(const std::string& password, const std::string& salt) {
    return Pbkdf2HmacSha1(AsBytes(password), AsBytes(salt), Helper::kDerivationRounds,
                          Aes256Cbc::kKeySize + Aes256Cbc::kBlockSize);
}

std::unique_ptr<Aes256Cbc> CipherFrom(const Bytes& derived) {
    ByteView all(derived);
    return std::make_unique<Aes256Cbc>(all.first(Aes256Cbc::kKeySize), all.subspan(Aes256Cbc::kKeySize));
}

// The key derivation worker: a thread that turns passwords into key bytes while
// it has any to do, then ends (so that nothing of it, OpenSSL's per-thread state
// included, outlives its work). It shares only the lists below, under the mutex;
// the cipher cache itself stays on the main thread. A build without threads (the
// browser's, unless built with shared memory) derives on the main thread instead,
// a few per frame (DeriveSome).
class Prefetcher {
public:
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kHaveThreads = false;
#else
    static constexpr bool kHaveThreads = true;
#endif

    ~Prefetcher() { Stop(); }

    // Drops what is still to do and waits for the derivation under way.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            todo_.clear();
        }
        if (thread_.joinable()) thread_.join();
    }

    void Add(std::vector<std::string> passwords, const std::string& salt) {
        std::lock_guard lock(mutex_);
        for (auto& p : passwords) todo_.push_back({std::move(p), salt, generation_});
        if (running_ || !onWorker_) return;
        if (thread_.joinable()) thread_.join();  // ended: it touches nothing any more
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }

    // The finished derivations of the current generation; older ones are dropped.
    std::vector<std::pair<std::string, Bytes>> TakeDone() {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<std::string, Bytes>> out;
        for (auto& d : done_)
            if (d.generation == generation_) out.emplace_back(std::move(d.password), std::move(d.bytes));
        done_.clear();
        return out;
    }

    // The finished derivation of one password, if the worker has it.
    bool TakeOne(const std::string& password, Bytes& out) {
        std::lock_guard lock(mutex_);
        for (auto it = done_.begin(); it != done_.end(); ++it)
            if (it->generation == generation_ && it->password == password) {
                out = std::move(it->bytes);
                done_.erase(it);
                return true;
            }
        return false;
    }

    // On the calling thread: derives waiting passwords for about budgetMs (at least
    // one), leaving out those `known` says are prepared already.
    template <class Known>
    void DeriveSome(double budgetMs, Known known) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        while (!todo_.empty()) {
            Task t = std::move(todo_.front());
            todo_.pop_front();
            if (known(t.password)) continue;
            lock.unlock();
            Bytes bytes = Derive(t.password, t.salt);
            lock.lock();
            if (t.generation == generation_) done_.push_back({std::move(t.password), std::move(bytes), t.generation});
            if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
                break;
        }
    }

    // Switched only while nothing is waiting or running (at start, in tests).
    void SetOnWorker(bool onWorker) {
        Stop();
        std::lock_guard lock(mutex_);
        onWorker_ = onWorker && kHaveThreads;
    }
    bool onWorker() const { return onWorker_; }

    void NewGeneration() {
        std::lock_guard lock(mutex_);
        ++generation_;
        todo_.clear();
        done_.clear();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !running_; });
    }

private:
    struct Task {
        std::string password, salt;
        unsigned generation;
    };
    struct Done {
        std::string password;
        Bytes bytes;
        unsigned generation;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        while (!todo_.empty()) {
            Task t = std::move(todo_.front());
            todo_.pop_front();
            lock.unlock();
            Bytes bytes = Derive(t.password, t.salt);
            lock.lock();
            if (t.generation == generation_) done_.push_back({std::move(t.password), std::move(bytes), t.generation});
        }
        running_ = false;
        idle_.notify_all();
        lock.unlock();
        ReleaseCryptoThreadState();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Task> todo_;
    std::vector<Done> done_;
    unsigned generation_ = 0;
    bool running_ = false;
    bool onWorker_ = kHaveThreads;
    std::thread thread_;
};

Prefetcher& Worker() {
    static Prefetcher worker;
    return worker;
}

}  // namespace

Md5::Digest Helper::hashBytes(ByteView bytes) { return Hasher().Hash(bytes); }

Aes256Cbc& Helper::getRijndaelForKey(const std::string& password) {
    auto& ciphers = Ciphers();
    if (auto it = ciphers.find(password); it != ciphers.end()) return *it->second;
    Bytes derived;
    if (!Worker().TakeOne(password, derived)) {
        derived = Derive(password, CPlayerPrefs::settings().derivationSalt);
        ++DerivedOnDemand();
    }
    return *ciphers.emplace(password, CipherFrom(derived)).first->second;
}

void Helper::PrefetchCiphers(std::vector<std::string> passwords) {
    std::erase_if(passwords, [](const std::string& p) { return Ciphers().count(p) > 0; });
    if (passwords.empty()) return;
    Worker().Add(std::move(passwords), CPlayerPrefs::settings().derivationSalt);
}

std::size_t Helper::TakePrefetched(double budgetMs) {
    if (!Worker().onWorker()) Worker().DeriveSome(budgetMs, [](const std::string& p) { return Ciphers().count(p) > 0; });
    std::size_t n = 0;
    for (auto& [password, bytes] : Worker().TakeDone())
        if (Ciphers().emplace(password, CipherFrom(bytes)).second) ++n;
    return n;
}

void Helper::SetPrefetchOnWorker(bool onWorker) { Worker().SetOnWorker(onWorker); }

void Helper::WaitForPrefetch() { Worker().Wait(); }

void Helper::StopPrefetch() { Worker().Stop(); }

std::size_t Helper::derivedOnDemand() { return DerivedOnDemand(); }

std::string Helper::EncryptUnits(std::u16string_view units, const std::string& password) {
    return Base64::Encode(getRijndaelForKey(password).Encrypt(TextEncoding::ToUtf16LeBytes(units)));
}

std::u16string Helper::DecryptUnits(std::string_view text, const std::string& password) {
    Bytes cipherText = Base64::Decode(text);
    return TextEncoding::FromUtf16LeBytes(getRijndaelForKey(password).Decrypt(cipherText));
}

std::string Helper::EncryptString(const std::string& text, const std::string& password) {
    return EncryptUnits(TextEncoding::Utf8ToUtf16(text), password);
}

std::string Helper::DecryptString(const std::string& text, const std::string& password) {
    return TextEncoding::Utf16ToUtf8(DecryptUnits(text, password));
}

std::size_t Helper::cipherCount() { return Ciphers().size(); }

void Helper::ClearCiphers() {
    Ciphers().clear();
    Worker().NewGeneration();
}

}  // namespace snip
