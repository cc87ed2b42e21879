/*
 * Hashes a byte view in one OpenSSL call and throws CryptoError unless exactly 32 bytes come back.
 */
#include "engine/crypto/Sha256.h"

#include <openssl/evp.h>

namespace snip {

Sha256::Digest Sha256::Of(ByteView data) {
    Digest out{};
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha256(), nullptr) != 1 || len != out.size())
        throw CryptoError("SHA-256 digest failed");
    return out;
}

}  // namespace snip
