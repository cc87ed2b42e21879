/*
 * Computes MD5 digests through OpenSSL and formats bytes as lowercase hex. An object fetches the
 * algorithm once and restarts the same context for each Hash, so results are independent but calls
 * on one object must not overlap.
 */
#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

namespace snip {

struct Md5::Impl {
    EVP_MD* md = nullptr;
    EVP_MD_CTX* ctx = nullptr;
};

Md5::Md5() : impl_(std::make_unique<Impl>()) {
    impl_->md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    impl_->ctx = EVP_MD_CTX_new();
    if (!impl_->md || !impl_->ctx) throw CryptoError("MD5 is not available from the crypto library");
}

Md5::~Md5() {
    EVP_MD_CTX_free(impl_->ctx);
    EVP_MD_free(impl_->md);
}

Md5::Digest Md5::Hash(ByteView data) {
    Digest out{};
    unsigned int len = 0;
    if (EVP_DigestInit_ex2(impl_->ctx, impl_->md, nullptr) != 1 ||
        EVP_DigestUpdate(impl_->ctx, data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(impl_->ctx, out.data(), &len) != 1 || len != out.size())
        throw CryptoError("MD5 digest failed");
    return out;
}

// Sets up a new hasher per call; for many inputs, keeping one object avoids the repeated fetch.
Md5::Digest Md5::Of(ByteView data) {
    Md5 hasher;
    return hasher.Hash(data);
}

std::string Md5::Hex(ByteView bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so 0x3f becomes "3f".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

}  // namespace snip
