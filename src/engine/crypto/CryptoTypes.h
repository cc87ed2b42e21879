// Byte buffers and the error shared by the digests, ciphers and encodings of
// engine/crypto. The preference store and anything that scrambles saved data use them.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace snip {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

/// Bad input to a decoder or decipher (not Base64, wrong padding, odd UTF-16 length),
/// or a failure inside the crypto library.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The bytes of a string, unchanged (a UTF-8 string gives its UTF-8 bytes).
inline ByteView AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace snip
