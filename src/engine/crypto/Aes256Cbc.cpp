/*
 * Encrypts and decrypts byte buffers through OpenSSL's EVP interface. The constructor loads the
 * key into one context per direction; each call then rewinds its context to the stored vector and
 * runs update and final. Calls change these contexts, so two threads must not use one object in
 * the same direction at once.
 */
#include "engine/crypto/Aes256Cbc.h"

#include <openssl/evp.h>

#include <algorithm>

namespace snip {

struct Aes256Cbc::Impl {
    EVP_CIPHER* cipher = nullptr;
    EVP_CIPHER_CTX* enc = nullptr;
    EVP_CIPHER_CTX* dec = nullptr;
    // Copied because every call restarts from it, long after the constructor's view may have
    // ended.
    std::array<std::uint8_t, kBlockSize> iv{};
};

Aes256Cbc::Aes256Cbc(ByteView key, ByteView iv) : impl_(std::make_unique<Impl>()) {
    if (key.size() != kKeySize) throw CryptoError("AES-256 needs a 32-byte key");
    if (iv.size() != kBlockSize) throw CryptoError("AES-CBC needs a 16-byte initialisation vector");
    std::copy(iv.begin(), iv.end(), impl_->iv.begin());
    impl_->cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    impl_->enc = EVP_CIPHER_CTX_new();
    impl_->dec = EVP_CIPHER_CTX_new();
    if (!impl_->cipher || !impl_->enc || !impl_->dec ||
        EVP_EncryptInit_ex2(impl_->enc, impl_->cipher, key.data(), impl_->iv.data(), nullptr) != 1 ||
        EVP_DecryptInit_ex2(impl_->dec, impl_->cipher, key.data(), impl_->iv.data(), nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the handles are released here;
        // the OpenSSL free functions accept null.
        EVP_CIPHER_CTX_free(impl_->enc);
        EVP_CIPHER_CTX_free(impl_->dec);
        EVP_CIPHER_free(impl_->cipher);
        throw CryptoError("AES-256-CBC is not available from the crypto library");
    }
}

Aes256Cbc::~Aes256Cbc() {
    EVP_CIPHER_CTX_free(impl_->enc);
    EVP_CIPHER_CTX_free(impl_->dec);
    EVP_CIPHER_free(impl_->cipher);
}

Bytes Aes256Cbc::Encrypt(ByteView plain) {
    // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes become 16, and 16 become
    // 32.
    Bytes out(plain.size() + kBlockSize);
    int n = 0, tail = 0;
    // Re-initialising with only the vector keeps the key schedule and resets the chain.
    if (EVP_EncryptInit_ex2(impl_->enc, nullptr, nullptr, impl_->iv.data(), nullptr) != 1 ||
        EVP_EncryptUpdate(impl_->enc, out.data(), &n, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(impl_->enc, out.data() + n, &tail) != 1)
        throw CryptoError("AES-256-CBC encryption failed");
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

Bytes Aes256Cbc::Decrypt(ByteView cipher) {
    if (cipher.empty() || cipher.size() % kBlockSize != 0)
        throw CryptoError("cipher text is not a whole number of 16-byte blocks (" + std::to_string(cipher.size()) +
                          " bytes)");
    Bytes out(cipher.size() + kBlockSize);
    int n = 0, tail = 0;
    if (EVP_DecryptInit_ex2(impl_->dec, nullptr, nullptr, impl_->iv.data(), nullptr) != 1 ||
        EVP_DecryptUpdate(impl_->dec, out.data(), &n, cipher.data(), static_cast<int>(cipher.size())) != 1)
        throw CryptoError("AES-256-CBC decryption failed");
    // Update holds back the last block until its padding can be checked. Final strips that
    // padding, so 16 bytes of cipher text give 0 to 15 bytes of plain text.
    if (EVP_DecryptFinal_ex(impl_->dec, out.data() + n, &tail) != 1)
        throw CryptoError("cipher text does not decipher with this key (bad padding)");
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

}  // namespace snip
