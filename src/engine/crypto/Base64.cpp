/*
 * Converts bytes to Base64 text and back with OpenSSL's block routines, checking length, alphabet
 * and padding before it decodes.
 */
#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

namespace snip {

namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64::Encode(ByteView data) {
    // Each started group of 3 bytes takes 4 characters, so 4 bytes give 8. The library also writes
    // a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    if (data.empty()) return out;
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

Bytes Base64::Decode(std::string_view text) {
    // The library decoder skips blanks and keeps padding bytes, so the text is checked here first.
    if (text.size() % 4 != 0) throw CryptoError("not Base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
    std::size_t pad = 0;
    if (!text.empty() && text.back() == '=') pad = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    // Only the trailing padding is skipped, so an '=' anywhere earlier is rejected.
    for (std::size_t i = 0; i + pad < text.size(); ++i)
        if (!InAlphabet(text[i])) throw CryptoError("not Base64: unexpected character at offset " + std::to_string(i));
    if (text.empty()) return {};
    Bytes out(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size()) throw CryptoError("not Base64");
    // Padding decodes to zero bytes: "TQ==" gives 3 bytes, and dropping 2 leaves 1.
    out.resize(out.size() - pad);
    return out;
}

}  // namespace snip
