#include "framework/Helper.h"

#include <memory>
#include <unordered_map>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/TextEncoding.h"
#include "framework/CPlayerPrefs.h"

namespace snip {

namespace {

// Process-wide on purpose: one hasher reused, and one prepared cipher per password for
// the life of the process (key derivation is the store's expensive step).
Md5& Hasher() {
    static Md5 md5;
    return md5;
}

std::unordered_map<std::string, std::unique_ptr<Aes256Cbc>>& Ciphers() {
    static std::unordered_map<std::string, std::unique_ptr<Aes256Cbc>> ciphers;
    return ciphers;
}

}  // namespace

Md5::Digest Helper::hashBytes(ByteView bytes) { return Hasher().Hash(bytes); }

Aes256Cbc& Helper::getRijndaelForKey(const std::string& password) {
    auto& ciphers = Ciphers();
    if (auto it = ciphers.find(password); it != ciphers.end()) return *it->second;
    const std::string& salt = CPlayerPrefs::settings().derivationSalt;
    Bytes derived = Pbkdf2HmacSha1(AsBytes(password), AsBytes(salt), kDerivationRounds,
                                   Aes256Cbc::kKeySize + Aes256Cbc::kBlockSize);
    ByteView all(derived);
    auto cipher = std::make_unique<Aes256Cbc>(all.first(Aes256Cbc::kKeySize), all.subspan(Aes256Cbc::kKeySize));
    return *ciphers.emplace(password, std::move(cipher)).first->second;
}

std::string Helper::EncryptUnits(std::u16string_view units, const std::string& password) {
    return Base64::Encode(getRijndaelForKey(password).Encrypt(TextEncoding::ToUtf16LeBytes(units)));
}

std::u16string Helper::DecryptUnits(std::string_view text, const std::string& password) {
    Bytes cipherText = Base64::Decode(text);
    return TextEncoding::FromUtf16LeBytes(getRijndaelForKey(password).Decrypt(cipherText));
}

std::string Helper::EncryptString(const std::string& text, const std::string& password) {
    return EncryptUnits(TextEncoding::Utf8ToUtf16(text), password);
}

std::string Helper::DecryptString(const std::string& text, const std::string& password) {
    return TextEncoding::Utf16ToUtf8(DecryptUnits(text, password));
}

std::size_t Helper::cipherCount() { return Ciphers().size(); }

void Helper::ClearCiphers() { Ciphers().clear(); }

}  // namespace snip
