// AES with a 256-bit key in CBC mode with PKCS#7 padding, for a fixed key and
// initialisation vector. The preference store keeps one per password.
#pragma once
#include <array>
#include <memory>

#include "engine/crypto/CryptoTypes.h"

namespace snip {

/// A prepared cipher: the key schedule is built once, so each call only runs the blocks.
/// Every call starts again from the initialisation vector: the same plain text always
/// gives the same cipher text.
class Aes256Cbc {
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kBlockSize = 16;

    /// `key` must be 32 bytes and `iv` 16 bytes; throws CryptoError otherwise.
    Aes256Cbc(ByteView key, ByteView iv);
    ~Aes256Cbc();
    Aes256Cbc(const Aes256Cbc&) = delete;
    Aes256Cbc& operator=(const Aes256Cbc&) = delete;

    /// Cipher text of `plain`, padded to whole blocks (always at least one block).
    Bytes Encrypt(ByteView plain);
    /// Plain text of `cipher`; throws CryptoError when it is not whole blocks or the
    /// padding is wrong (the usual sign of a wrong key or an edited value).
    Bytes Decrypt(ByteView cipher);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace snip
