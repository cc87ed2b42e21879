/*
 * Converts text between UTF-8 and UTF-16 units, and units to and from little-endian bytes.
 * Malformed UTF-8 is replaced and decoding goes on, while an odd byte count throws. Surrogates are
 * not checked for pairing, so a lone one passes through each conversion. The functions share no
 * state and can be called in any order.
 */
#include "engine/crypto/TextEncoding.h"

namespace snip {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::u16string TextEncoding::Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no byte yields more than one unit, and four-byte sequences yield two.
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = 0;
        char32_t cp = 0, min = 0;
        if (c < 0x80) { len = 1; cp = c; }
        else if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        else { out.push_back(kReplacement); ++i; continue; }

        // Stops at the first byte that is not a continuation, so that byte is decoded afresh as a
        // possible lead byte. `k` ends as the number of bytes consumed, at least 1, which keeps
        // the outer loop advancing.
        std::size_t k = 1;
        while (k < len && i + k < n && IsContinuation(static_cast<unsigned char>(utf8[i + k]))) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            ++k;
        }
        // `min` catches overlong forms: C0 80 gives cp 0, below 0x80, and becomes one U+FFFD for
        // both bytes.
        if (k < len || cp < min || cp > 0x10FFFF) {
            // Truncated, overlong or out of range: one replacement for the bytes looked at.
            out.push_back(kReplacement);
            i += k;
            continue;
        }
        i += len;
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // Example: U+1F600 leaves 0xF600; its top ten bits 0x3D give D83D and its low ten bits
            // 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

std::string TextEncoding::Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    auto put = [&out](char32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // Only a high surrogate directly followed by a low one is joined; the extra `++i` then
        // skips the low half.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            put(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            // A lone surrogate takes the three-byte branch of `put`: D800 becomes ED A0 80.
            put(u);
        }
    }
    return out;
}

Bytes TextEncoding::ToUtf16LeBytes(std::u16string_view units) {
    Bytes out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

std::u16string TextEncoding::FromUtf16LeBytes(ByteView bytes) {
    // Checked first, because the loop below reads bytes in pairs and a trailing byte would be
    // dropped silently.
    if (bytes.size() % 2 != 0)
        throw CryptoError("UTF-16 text has an odd number of bytes (" + std::to_string(bytes.size()) + ")");
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return out;
}

}  // namespace snip
