// Digests, key derivation, cipher and encodings against published test vectors.
#include <gtest/gtest.h>

#include "engine/crypto/Aes256Cbc.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/TextEncoding.h"

namespace snip {
namespace {

// Uses the hasher's static formatter for any bytes, such as cipher text and derived keys, not just
// digests.
std::string Hex(ByteView b) { return Md5::Hex(b); }

// Reads two digits at a time, so "0f10" gives 15 and 16. An odd last digit is dropped, and a pair
// such as "zz" makes std::stoi throw.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(CryptoMd5, MatchesRfc1321VectorsWithOneReusedHasher) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // State left over from one Hash call would spoil the next digest. The second round therefore
    // starts with the empty text straight after the 80-character one, which is longer than one
    // 64-byte MD5 block.
    Md5 hasher;
    for (int round = 0; round < 2; ++round)
        for (auto [text, digest] : cases) EXPECT_EQ(Hex(hasher.Hash(AsBytes(text))), digest) << text;
    EXPECT_EQ(Hex(Md5::Of(AsBytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
}

// HMAC-SHA1 yields 20 bytes per block. The 25-byte case needs a second block cut to 5 bytes, and
// the 48-byte one at the end needs three blocks, 60 bytes, cut to 48.
TEST(CryptoPbkdf2, MatchesRfc6070Vectors) {
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        size_t length;
        const char* derived;
    };
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(Pbkdf2HmacSha1(AsBytes(c.password), AsBytes(c.salt), c.iterations, c.length)), c.derived)
            << c.password << " x" << c.iterations;
    // A 13-byte salt is below what strict modes of the library accept; it must still work.
    EXPECT_EQ(Pbkdf2HmacSha1(AsBytes("pw"), AsBytes("thirteen-byte"), 1000, 48).size(), 48u);
}

TEST(CryptoAes256Cbc, MatchesNistVectorAndPadsWithPkcs7) {
    // NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt, first block.
    Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    Aes256Cbc aes(key, iv);
    Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    Bytes once = aes.Encrypt(plain);
    ASSERT_EQ(once.size(), 32u);  // a whole block of padding follows a full block
    // The published vector is unpadded, so only the first block can be compared with it; the
    // second holds the encrypted padding.
    EXPECT_EQ(Hex(ByteView(once).first(16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    // Every call restarts from the vector: the same text gives the same cipher text.
    EXPECT_EQ(aes.Encrypt(plain), once);
    EXPECT_EQ(aes.Decrypt(once), plain);

    // Lengths 0 to 33 take in the empty text and both sides of the block borders at 16 and 32.
    for (size_t n = 0; n <= 33; ++n) {
        Bytes text(n);
        // The largest value is 32 * 7 + 1 = 225, so it fits a byte and no two bytes of a text are
        // equal.
        for (size_t i = 0; i < n; ++i) text[i] = static_cast<uint8_t>(i * 7 + 1);
        Bytes c = aes.Encrypt(text);
        // Padding adds 1 to 16 bytes, never none: 0 and 15 give 16, 16 gives 32, 33 gives 48.
        EXPECT_EQ(c.size(), (n / 16 + 1) * 16);
        EXPECT_EQ(aes.Decrypt(c), text) << n;
    }
}

TEST(CryptoAes256Cbc, RejectsWrongKeyBrokenLengthAndBadSizes) {
    Bytes key(32, 1), iv(16, 2), other(32, 3);
    Aes256Cbc aes(key, iv), wrong(other, iv);
    Bytes c = aes.Encrypt(AsBytes("candy"));
    // CBC carries no check of the key itself; a wrong one shows through broken padding. Garbled
    // text can end in valid padding by chance, so the fixed key, vector and text matter: they make
    // the outcome the same on every run.
    EXPECT_THROW(wrong.Decrypt(c), CryptoError);
    // The five letters encrypt to one block of 16 bytes, so 15 is no whole number of blocks.
    EXPECT_THROW(aes.Decrypt(ByteView(c).first(15)), CryptoError);
    // Even an empty text encrypts to one block, which is why no bytes at all cannot be valid
    // cipher text.
    EXPECT_THROW(aes.Decrypt(Bytes{}), CryptoError);
    // 16 bytes would be a key for AES-128; this cipher takes 32 for the key and 16 for the vector.
    EXPECT_THROW(Aes256Cbc(Bytes(16), iv), CryptoError);
    EXPECT_THROW(Aes256Cbc(key, Bytes(8)), CryptoError);
    EXPECT_EQ(aes.Decrypt(c), Bytes(AsBytes("candy").begin(), AsBytes("candy").end()));  // still usable
}

TEST(CryptoBase64, MatchesRfc4648AndRejectsMalformedText) {
    // The lengths 0 to 6 go twice through each remainder modulo 3, which decides between no, two
    // and one padding signs.
    const std::pair<const char*, const char*> cases[] = {{"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},
                                                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(AsBytes(plain)), encoded);
        Bytes back = Base64::Decode(encoded);
        EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    }
    // Covers zero and the bytes above 127, where a text terminator or a signed char would do harm.
    // The counter is an int because a uint8_t would wrap at 255 and never reach 256.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
    // The texts break different rules: a length that is no multiple of four, characters outside
    // the alphabet including white space, padding in the middle, and too much padding. In "Z==="
    // the single digit carries 6 bits, less than a byte.
    for (const char* bad : {"Zg=", "Zm9v\n", "Zm=v", "Zm9*", " Zg=", "Z===", "====", "Zm9vYmFy="})
        EXPECT_THROW(Base64::Decode(bad), CryptoError) << bad;
}

TEST(CryptoTextEncoding, ConvertsBetweenUtf8AndUtf16LittleEndian) {
    const std::string text = "K\xC3\xA4se \xF0\x9F\x8D\xAC";  // "Käse " and U+1F36C
    std::u16string units = TextEncoding::Utf8ToUtf16(text);
    // U+1F36C lies beyond 16 bits and needs a pair: less 0x10000 it is 0xF36C, whose upper ten
    // bits 0x3C give 0xD83C and lower ten 0x36C give 0xDF6C.
    EXPECT_EQ(units, (std::u16string{u'K', 0x00E4, u's', u'e', u' ', 0xD83C, 0xDF6C}));
    Bytes le = TextEncoding::ToUtf16LeBytes(units);
    // Each unit is written low byte first, so 0x00E4 becomes e4 00; seven units make 14 bytes,
    // with no byte order mark.
    EXPECT_EQ(Hex(le), "4b00e4007300650020003cd86cdf");
    EXPECT_EQ(TextEncoding::FromUtf16LeBytes(le), units);
    EXPECT_EQ(TextEncoding::Utf16ToUtf8(units), text);
    // Three bytes are one and a half units, which is refused, not cut down to one.
    EXPECT_THROW(TextEncoding::FromUtf16LeBytes(ByteView(le).first(3)), CryptoError);

    // Lone surrogates (from masked text) survive the trip through a UTF-8 string.
    const std::u16string lone{0xDC00, u'a', 0xD800};
    EXPECT_EQ(TextEncoding::Utf8ToUtf16(TextEncoding::Utf16ToUtf8(lone)), lone);
    // Malformed UTF-8 becomes U+FFFD: a stray continuation, a truncated sequence, an overlong form.
    EXPECT_EQ(TextEncoding::Utf8ToUtf16("a\x80" "b\xE2\x82" "\xC0\xAF"), (std::u16string{u'a', 0xFFFD, u'b', 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace snip
