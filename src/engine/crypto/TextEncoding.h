// Conversions between the engine's UTF-8 strings and UTF-16 code units, and the
// little-endian byte form of UTF-16 (no byte-order mark) that enciphered text uses.
#pragma once
#include <string>
#include <string_view>

#include "engine/crypto/CryptoTypes.h"

namespace snip {

struct TextEncoding {
    /// UTF-16 code units of a UTF-8 string. Malformed bytes become U+FFFD. A surrogate
    /// written as a 3-byte sequence (as Utf16ToUtf8 writes a lone one) comes back as that
    /// unit, so any unit sequence survives a round trip.
    static std::u16string Utf8ToUtf16(std::string_view utf8);
    /// UTF-8 of UTF-16 code units; a pair becomes one 4-byte character, a lone surrogate
    /// its own 3-byte sequence.
    static std::string Utf16ToUtf8(std::u16string_view units);

    /// Each unit as two bytes, low byte first.
    static Bytes ToUtf16LeBytes(std::u16string_view units);
    /// Units of little-endian bytes; throws CryptoError on an odd number of bytes.
    static std::u16string FromUtf16LeBytes(ByteView bytes);
};

}  // namespace snip
