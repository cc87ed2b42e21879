// MD5 digests: names and per-key passwords of the preference store are derived
// from them. Not for security, only for stable scrambling.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/crypto/CryptoTypes.h"

namespace snip {

/// An MD5 hasher that keeps its library context between calls, so hashing many
/// short strings does not allocate a context each time.
class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    /// The 16-byte digest of `data`.
    Digest Hash(ByteView data);

    /// One-off digest with a temporary hasher.
    static Digest Of(ByteView data);
    /// Each byte as two lowercase hexadecimal digits.
    static std::string Hex(ByteView bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace snip
