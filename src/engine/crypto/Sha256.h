// SHA-256 digests, for names that must not be guessed back or collide (cache files
// named after an address).
#pragma once
#include <array>
#include <cstdint>

#include "engine/crypto/CryptoTypes.h"

namespace snip {

struct Sha256 {
    using Digest = std::array<std::uint8_t, 32>;
    /// The 32-byte digest of `data`.
    static Digest Of(ByteView data);
};

}  // namespace snip
