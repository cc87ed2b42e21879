/*
 * Derives key bytes through OpenSSL's PBKDF2 and turns bad iteration counts and library failures
 * into CryptoError, so a caller never receives a partly filled buffer.
 */
#include "engine/crypto/Pbkdf2.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace snip {

Bytes Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t length) {
    if (iterations < 1) throw CryptoError("PBKDF2 needs at least one iteration");
    Bytes out(length);
    // An empty span may carry a null pointer; the library wants a valid one.
    static const char empty = 0;
    const char* pw = password.empty() ? &empty : reinterpret_cast<const char*>(password.data());
    const unsigned char* s = salt.empty() ? reinterpret_cast<const unsigned char*>(&empty) : salt.data();
    // The library fills exactly `length` bytes of the already sized `out`; 1 is its only success
    // result.
    if (PKCS5_PBKDF2_HMAC(pw, static_cast<int>(password.size()), s, static_cast<int>(salt.size()), iterations,
                          EVP_sha1(), static_cast<int>(length), out.data()) != 1)
        throw CryptoError("PBKDF2-HMAC-SHA1 derivation failed");
    return out;
}

void ReleaseCryptoThreadState() { OPENSSL_thread_stop(); }

}  // namespace snip
