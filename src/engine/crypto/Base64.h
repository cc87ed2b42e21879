// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks): how enciphered
// preference values are kept as text.
#pragma once
#include <string>
#include <string_view>

#include "engine/crypto/CryptoTypes.h"

namespace snip {

struct Base64 {
    static std::string Encode(ByteView data);
    /// Strict: throws CryptoError on any character outside the alphabet, a length that
    /// is not a multiple of 4, or padding anywhere but at the end.
    static Bytes Decode(std::string_view text);
};

}  // namespace snip
