// `Helper`: the hashing and cipher utilities behind the scrambled preference store
// (CPlayerPrefs). Keeps one MD5 hasher and one prepared cipher per password, so the
// slow key derivation runs once per password for the life of the process.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/Aes256Cbc.h"
#include "engine/crypto/Md5.h"

namespace snip {

class Helper {
public:
    /// PBKDF2-HMAC-SHA1 rounds of the key derivation.
    static constexpr int kDerivationRounds = 1000;
    /// Length of the derivation salt, in bytes.
    static constexpr std::size_t kDerivationSaltSize = 13;

    /// The 16-byte MD5 digest of `bytes`.
    static Md5::Digest hashBytes(ByteView bytes);
    /// The cipher for `password`: key and vector are bytes 0-31 and 32-47 of PBKDF2-HMAC-SHA1
    /// over the UTF-8 password with the derivation salt of the preference settings.
    /// Derived on the first call for a password, then reused.
    static Aes256Cbc& getRijndaelForKey(const std::string& password);

    /// Base64 of the cipher text of the UTF-16LE bytes of `text` (UTF-8).
    static std::string EncryptString(const std::string& text, const std::string& password);
    /// The reverse of EncryptString; throws CryptoError when `text` is not Base64 or does
    /// not decipher with `password`.
    static std::string DecryptString(const std::string& text, const std::string& password);

    /// The same on UTF-16 code units, for text whose units were masked one by one.
    static std::string EncryptUnits(std::u16string_view units, const std::string& password);
    static std::u16string DecryptUnits(std::string_view text, const std::string& password);

    /// Number of prepared ciphers (one per password used so far).
    static std::size_t cipherCount();
    /// Forgets every prepared cipher (after the derivation salt changed); derivations
    /// still under way for the old salt are dropped when they finish.
    static void ClearCiphers();

    /// Derives the ciphers of `passwords` on a worker thread, in order, skipping those
    /// already prepared. TakePrefetched hands the finished ones over; a password asked
    /// for before its turn is derived at once by getRijndaelForKey, as without this.
    static void PrefetchCiphers(std::vector<std::string> passwords);
    /// Moves the ciphers that the worker has finished into the cache (the main thread,
    /// at frame start). Returns how many it took. Without a worker it first derives
    /// prefetched ones here for about `budgetMs` (at least one while any are left).
    static std::size_t TakePrefetched(double budgetMs = 1.0);
    /// Whether prefetched ciphers are derived on a worker thread (the default where the
    /// build has threads) or a few at each TakePrefetched (the browser build, which
    /// has none; the long derivation spread over frames).
    static void SetPrefetchOnWorker(bool onWorker);
    /// Blocks until the worker has derived everything it was given (tests, benches).
    static void WaitForPrefetch();
    /// Drops the derivations not begun and waits for the one under way: call before the
    /// program ends, while the crypto library is still there (its exit handler may run
    /// before the worker's static owner is destroyed).
    static void StopPrefetch();
    /// Ciphers derived at first use on the calling thread, not by the worker.
    static std::size_t derivedOnDemand();
};

}  // namespace snip
