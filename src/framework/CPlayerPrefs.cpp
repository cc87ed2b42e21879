/*
 * Turns a preference key into a storage key, masks the value with a key-dependent operand if that
 * is on, enciphers it if that is on, and hands it to PlayerPrefs; the getters undo these steps in
 * reverse. Floats and longs travel as text through SetString and GetString, booleans as integers
 * through SetInt and GetInt, while doubles bypass all of it. Bad stored data is raised inside as
 * PrefsError and ends in Unreadable, which supplies the default. Settings load on first use, so
 * Configure belongs before the first read or write.
 */
#include "framework/CPlayerPrefs.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>

#include "engine/app/Paths.h"
#include "engine/core/Log.h"
#include "engine/crypto/TextEncoding.h"
#include "engine/data/Codec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/NumberText.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Helper.h"

namespace snip {

namespace {

// Empty until the settings are first needed or configured. Being local to the function, the static
// is built on the first call, whatever the initialisation order of other files.
std::optional<PrefsSettings>& Active() {
    static std::optional<PrefsSettings> active;
    return active;
}

std::int32_t Salt() { return CPlayerPrefs::settings().salt; }

// The unreadable stored text reported for each storage key since it was last written.
// Process-wide like the store it describes; keyed by the text too, so another store
// (or other damage) under the same key is reported again.
std::unordered_map<std::string, std::string>& Reported() {
    static std::unordered_map<std::string, std::string> reported;
    return reported;
}

// Wrapping 32-bit arithmetic on the masks.
std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::int32_t S(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Keeps log lines short: a text of more than 40 bytes is cut to its first 40 and gets dots.
std::string Excerpt(const std::string& text) {
    return "\"" + (text.size() > 40 ? text.substr(0, 40) + "..." : text) + "\"";
}

// Parses the whole of `text` as a number of type T; throws PrefsError naming `key` otherwise.
template <typename T>
T ParseNumber(const std::string& key, const std::string& text, const char* what) {
    T value{};
    bool ok = false;
    if constexpr (std::is_floating_point_v<T>) {
        ok = ParseNumberText(text, value);  // the web build's library reads no floating point
    } else {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // The number must fill the whole text: for "12x" parsing stops at the x, so ptr differs
        // from end and the text is refused. A number too large for T fails through ec.
        ok = ec == std::errc() && ptr == end && !text.empty();
    }
    if (!ok) throw PrefsError(key, std::string("is not ") + what + ": " + Excerpt(text));
    return value;
}

}  // namespace

// --- settings --------------------------------------------------------------------------------

PrefsSettings PrefsSettings::FromJson(const Json& root, const std::string& file) {
    PrefsSettings s;
    if (!root.is_object()) throw LoadError(file, "", "expected an object, got " + DescribeJson(root));
    auto prefs = root.find("prefs");
    // A file without the section is valid and leaves both defaults. A section of the wrong type is
    // an error, because quietly using the default salts would make existing data unreadable.
    if (prefs == root.end()) return s;
    if (!prefs->is_object()) throw LoadError(file, "/prefs", "expected an object, got " + DescribeJson(*prefs));
    if (auto salt = prefs->find("salt"); salt != prefs->end()) {
        // The type test comes first, so that a text here is reported with file and path instead of
        // failing inside get.
        if (!salt->is_number_integer() || salt->get<std::int64_t>() < INT32_MIN || salt->get<std::int64_t>() > INT32_MAX)
            throw LoadError(file, "/prefs/salt", "expected a 32-bit integer, got " + DescribeJson(*salt));
        s.salt = salt->get<std::int32_t>();
    }
    if (auto ds = prefs->find("derivationSalt"); ds != prefs->end()) {
        // The size counts bytes, not characters: an accented letter in UTF-8 takes two of the 13.
        if (!ds->is_string() || ds->get<std::string>().size() != Helper::kDerivationSaltSize)
            throw LoadError(file, "/prefs/derivationSalt",
                            "expected a text of exactly 13 bytes, got " + DescribeJson(*ds));
        s.derivationSalt = ds->get<std::string>();
    }
    return s;
}

PrefsSettings PrefsSettings::LoadFile(const std::string& path) {
    std::error_code ec;
    // With ec given, a failed check answers false instead of throwing, so such a path counts as a
    // missing file.
    if (!std::filesystem::exists(path, ec)) return PrefsSettings{};
    return FromJson(ReadJsonFile(path), path);
}

std::string PrefsSettings::DefaultFile() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SNIPSNACK_SETTINGS"); env && *env) return env;
    return (Paths::content.empty() ? std::string("data") : Paths::content) + "/settings.json";
}

// If loading throws, nothing is kept and the next call tries again. The reference points at the
// shared settings, so a later Configure or setSalt changes what it shows.
const PrefsSettings& CPlayerPrefs::settings() {
    auto& active = Active();
    if (!active) active = PrefsSettings::LoadFile(PrefsSettings::DefaultFile());
    return *active;
}

void CPlayerPrefs::Configure(const PrefsSettings& s) {
    // Checked before anything is changed, so a refused call leaves the old settings and caches in
    // force.
    if (s.derivationSalt.size() != Helper::kDerivationSaltSize)
        throw std::invalid_argument("CPlayerPrefs: the derivation salt must be exactly 13 bytes");
    Active() = s;
    keyHashs.clear();
    xorOperands.clear();
    Helper::ClearCiphers();
}

// --- unreadable values ----------------------------------------------------------------------

template <typename T>
T CPlayerPrefs::Unreadable(const std::string& k, const PrefsError& error, T fallback) {
    // An integer where a cipher text belongs is kept as the integer.
    const bool integer = PlayerPrefs::GetString(k, "\x01") == "\x01";
    const std::string stored = integer ? std::to_string(PlayerPrefs::GetInt(k, 0)) : PlayerPrefs::GetString(k, "");
    auto [it, fresh] = Reported().try_emplace(k, stored);
    // The same damage is logged and copied once, however often the key is read; different text
    // under the key passes on and is reported again.
    if (!fresh && it->second == stored) return fallback;
    it->second = stored;
    // The stored value goes aside under a free name (an earlier unreadable copy is kept too).
    std::string aside = kUnreadablePrefix + k;
    // For the key "coins" the names tried are "unreadable:coins", "unreadable:coins#2" and so on.
    // The search ends at a free name or at one that already holds this text, so a later run does
    // not copy the same text again.
    for (int n = 2; PlayerPrefs::HasKey(aside) && PlayerPrefs::GetString(aside, "") != stored; ++n)
        aside = kUnreadablePrefix + k + "#" + std::to_string(n);
    if (integer) PlayerPrefs::SetInt(aside, PlayerPrefs::GetInt(k, 0));
    else PlayerPrefs::SetString(aside, stored);
    Log::Error(std::string(error.what()) + "; using the default until a new value is stored (the old text is kept under \"" +
               aside + "\")");
    return fallback;
}

void CPlayerPrefs::Written(const std::string& k) { Reported().erase(k); }

// --- platform store --------------------------------------------------------------------------

void CPlayerPrefs::PrefetchKeys(const std::vector<std::string>& keys) {
    // Passwords are built from the storage key, exactly as DecipherUnits builds them; otherwise
    // the prepared ciphers would not match those asked for later.
    std::vector<std::string> stored, absent;
    for (const std::string& key : keys) {
        std::string k = hashedKey(key);
        (PlayerPrefs::HasKey(k) ? stored : absent).push_back(getEncryptionPassword(k));
    }
    stored.insert(stored.end(), absent.begin(), absent.end());
    Helper::PrefetchCiphers(std::move(stored));
}

bool CPlayerPrefs::HasKey(const std::string& key) { return PlayerPrefs::HasKey(hashedKey(key)); }
// Forgets the report as well, so bad data stored later under the key is logged again. A copy set
// aside earlier stays.
void CPlayerPrefs::DeleteKey(const std::string& key) {
    Written(hashedKey(key));
    PlayerPrefs::DeleteKey(hashedKey(key));
}
void CPlayerPrefs::DeleteAll() {
    Reported().clear();
    PlayerPrefs::DeleteAll();
}
void CPlayerPrefs::Save() { PlayerPrefs::Save(); }
void CPlayerPrefs::SaveSoon() { PlayerPrefs::SaveSoon(); }

// --- typed values ----------------------------------------------------------------------------

void CPlayerPrefs::SetInt(const std::string& key, std::int32_t val) {
    const std::string k = hashedKey(key);
    if (_useXor) {
        const std::uint32_t x = U(computeXorOperand(key, k));
        // Adds x AND (x shifted left by 1), then XORs with x. For x = 6 and val = 5: 6 AND 12 is
        // 4, 4 + 5 is 9, and 9 XOR 6 stores 15. GetInt goes back: 15 XOR 6 is 9, and 9 - 4 is 5.
        // The unsigned arithmetic wraps, so this holds for every val.
        val = S(((x & (x << 1)) + U(val)) ^ x);
    }
    if (_useRijndael) PlayerPrefs::SetString(k, encrypt(k, std::to_string(val)));
    else PlayerPrefs::SetInt(k, val);
    Written(k);
}

std::int32_t CPlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    const std::string k = hashedKey(key);
    // Defaults are returned as given, here and from Unreadable below. They were never masked, so
    // they must not reach the unmasking step.
    if (!PlayerPrefs::HasKey(k)) return defaultValue;
    std::int32_t v = 0;
    try {
        v = _useRijndael ? ParseNumber<std::int32_t>(key, TextEncoding::Utf16ToUtf8(DecipherUnits(key, k)), "an integer")
                         : PlayerPrefs::GetInt(k, defaultValue);
    } catch (const PrefsError& e) {
        return Unreadable(k, e, defaultValue);
    }
    if (_useXor) {
        const std::uint32_t x = U(computeXorOperand(key, k));
        v = S((x ^ U(v)) - (x & (x << 1)));
    }
    return v;
}

void CPlayerPrefs::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

bool CPlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
    if (!HasKey(key)) return defaultValue;
    // An unreadable value answers the default, as an absent one does (2 stands for neither 0 nor 1).
    const std::int32_t v = GetInt(key, defaultValue ? 1 : 2);
    return v == 1;
}

void CPlayerPrefs::SetString(const std::string& key, const std::string& val) {
    const std::string k = hashedKey(key);
    std::u16string units = TextEncoding::Utf8ToUtf16(val);
    if (_useXor) {
        const std::uint32_t x = U(computeXorOperand(key, k));
        const std::uint32_t p = x & (x << 1);
        // The same mask as in SetInt, applied to each UTF-16 unit modulo 65536, so the text keeps
        // its length in units. With x = 6, 'A' (65) becomes 69 XOR 6 = 67.
        for (char16_t& c : units) c = static_cast<char16_t>(((p + c) ^ x) & 0xFFFF);
    }
    // Masked units may be lone surrogates; both paths carry them through unchanged.
    if (_useRijndael) PlayerPrefs::SetString(k, Helper::EncryptUnits(units, getEncryptionPassword(k)));
    else PlayerPrefs::SetString(k, TextEncoding::Utf16ToUtf8(units));
    Written(k);
}

std::u16string CPlayerPrefs::DecipherUnits(const std::string& key, const std::string& k) {
    const std::string stored = PlayerPrefs::GetString(k, "");
    try {
        return Helper::DecryptUnits(stored, getEncryptionPassword(k));
    } catch (const CryptoError& e) {
        // Rewrapped so that the message names the preference and the getters have one exception
        // type to catch.
        throw PrefsError(key, std::string("does not decipher: ") + e.what());
    }
}

std::string CPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string k = hashedKey(key);
    if (!PlayerPrefs::HasKey(k)) return defaultValue;
    std::u16string units;
    try {
        units = _useRijndael ? DecipherUnits(key, k) : TextEncoding::Utf8ToUtf16(PlayerPrefs::GetString(k, ""));
    } catch (const PrefsError& e) {
        return Unreadable(k, e, defaultValue);
    }
    if (_useXor) {
        const std::uint32_t x = U(computeXorOperand(key, k));
        const std::uint32_t p = x & (x << 1);
        // Undoes the steps of SetString in reverse order: XOR first, then the subtraction.
        for (char16_t& c : units) c = static_cast<char16_t>(((x ^ c) - p) & 0xFFFF);
    }
    return TextEncoding::Utf16ToUtf8(units);
}

// With masking on, the characters of the text are masked, not the number as in SetInt, so a value
// must be read by the getter that matches its setter.
void CPlayerPrefs::SetFloat(const std::string& key, float val) { SetString(key, ShortestNumberText(val)); }

float CPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    try {
        // The default makes the trip as text too. If GetString finds the value undecipherable, it
        // has already reported it and returns the default's text; the catch below is for text that
        // deciphers but is no number.
        return ParseNumber<float>(key, GetString(key, ShortestNumberText(defaultValue)), "a number");
    } catch (const PrefsError& e) {
        return Unreadable(hashedKey(key), e, defaultValue);
    }
}

void CPlayerPrefs::SetLong(const std::string& key, std::int64_t val) { SetString(key, std::to_string(val)); }

// Works like GetFloat: an absent key yields the default's own decimal text, which is parsed back.
std::int64_t CPlayerPrefs::GetLong(const std::string& key, std::int64_t defaultValue) {
    try {
        return ParseNumber<std::int64_t>(key, GetString(key, std::to_string(defaultValue)), "an integer");
    } catch (const PrefsError& e) {
        return Unreadable(hashedKey(key), e, defaultValue);
    }
}

void CPlayerPrefs::SetDouble(const std::string& key, double value) {
    // The raw key is used, not hashedKey, and GetDouble and both Written and Unreadable calls for
    // doubles must do the same.
    PlayerPrefs::SetString(key, DoubleToString(value));
    Written(key);
}

double CPlayerPrefs::GetDouble(const std::string& key, double defaultValue) {
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    const std::string text = PlayerPrefs::GetString(key, "");
    try {
        return StringToDouble(text);
    } catch (const std::invalid_argument&) {
        return Unreadable(key, PrefsError(key, "is not a number: " + Excerpt(text)), defaultValue);  // never hashed
    }
}

std::string CPlayerPrefs::DoubleToString(double value) { return ShortestNumberText(value); }

double CPlayerPrefs::StringToDouble(const std::string& text) {
    // An empty text counts as zero, so GetDouble does not treat it as unreadable.
    if (text.empty()) return 0.0;
    double value = 0.0;
    if (!ParseNumberText(text, value)) throw std::invalid_argument("not a number: " + Excerpt(text));
    return value;
}

// --- scrambling ------------------------------------------------------------------------------

std::string CPlayerPrefs::encrypt(const std::string& cKey, const std::string& data) {
    return Helper::EncryptString(data, getEncryptionPassword(cKey));
}

// Takes a storage key and always deciphers, whatever the switches say. The XOR mask is not
// removed, so with masking on the result is still masked.
std::string CPlayerPrefs::decrypt(const std::string& cKey) {
    return TextEncoding::Utf16ToUtf8(DecipherUnits(cKey, cKey));
}

std::string CPlayerPrefs::hashedKey(const std::string& key) {
    if (!_useHashKey) return key;
    if (auto it = keyHashs.find(key); it != keyHashs.end()) return it->second;
    return keyHashs.emplace(key, hashSum(key)).first->second;
}

std::string CPlayerPrefs::hashSum(const std::string& s) { return Md5::Hex(Helper::hashBytes(AsBytes(s))); }

// Each storage key gets its own password: for "coins" and the salt 58271 it is the hash of
// "coins58271".
std::string CPlayerPrefs::getEncryptionPassword(const std::string& pw) { return hashSum(pw + std::to_string(Salt())); }

// For the storage key "ab" and the salt 58271 the operand is 58271 + 97 + 98 = 58466. It is cached
// under the preference key, so whatever changes the salt must clear the cache.
std::int32_t CPlayerPrefs::computeXorOperand(const std::string& key, const std::string& cryptedKey) {
    if (auto it = xorOperands.find(key); it != xorOperands.end()) return it->second;
    std::uint32_t sum = U(Salt());
    for (char16_t c : TextEncoding::Utf8ToUtf16(cryptedKey)) sum += c;
    return xorOperands.emplace(key, S(sum)).first->second;
}

std::int32_t CPlayerPrefs::computePlusOperand(std::int32_t x) { return S(U(x) & (U(x) << 1)); }

void CPlayerPrefs::setSalt(std::int32_t s) {
    // Starting from settings() loads the file if that has not happened yet, so its derivation salt
    // is kept when only the other salt changes.
    PrefsSettings next = settings();
    next.salt = s;
    Active() = next;
    xorOperands.clear();  // the operands include the salt
}

// Nothing in the store records which switches were on, so a value has to be read under the same
// ones it was written with.
void CPlayerPrefs::useRijndael(bool use) { _useRijndael = use; }
void CPlayerPrefs::useXor(bool use) { _useXor = use; }
void CPlayerPrefs::useHashKey(bool use) { _useHashKey = use; }

}  // namespace snip
