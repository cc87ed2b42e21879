// `CPlayerPrefs`: the game's settings and progress store. A static facade over the
// platform key-value store (PlayerPrefs) that keeps every value as text enciphered with
// a per-key password, so progress cannot be read or edited by hand in the saved file.
// Level progress, the sound switches, first-run data and advertising identifiers use it.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/CodecFwd.h"

namespace snip {

/// A stored value that cannot be read back: not Base64, does not decipher with the key's
/// password (written with other salts, or edited by hand), or not a number for a numeric
/// getter. The stored value is left as it is. decrypt() raises it; the typed getters
/// answer their default instead (see CPlayerPrefs).
class PrefsError : public std::runtime_error {
public:
    PrefsError(const std::string& key, const std::string& problem)
        : std::runtime_error("CPlayerPrefs: the value stored under \"" + key + "\" " + problem), key_(key) {}
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

/// The deployment settings of the store, from "prefs" in data/settings.json. Data written
/// with other values cannot be read back, so a deployment never changes them.
struct PrefsSettings {
    /// Mixed into every per-key password and XOR operand.
    std::int32_t salt = 58271;
    /// The PBKDF2 salt: exactly 13 bytes.
    std::string derivationSalt = "cNdy-r0pe#l1k";

    /// `root`["prefs"]["salt"] and ["derivationSalt"], each defaulting to the values above;
    /// throws LoadError naming `file` and the JSON path on a wrong type or length.
    static PrefsSettings FromJson(const Json& root, const std::string& file);
    /// FromJson of a settings file; the defaults when the file does not exist.
    static PrefsSettings LoadFile(const std::string& path);
    /// The settings file: $SNIPSNACK_SETTINGS, else settings.json in the content folder.
    static std::string DefaultFile();
};

/// Typed getters never raise on an unreadable stored value: they log one error naming the
/// key (once, until a new value is written for it), answer the default, and copy the
/// stored text under kUnreadablePrefix + storage key, where it stays after the key is
/// written again, so nothing a later version could read is destroyed.
class CPlayerPrefs {
public:
    static constexpr const char* kUnreadablePrefix = "unreadable:";

    /// The settings in use: read from PrefsSettings::DefaultFile() on first use unless
    /// Configure came first.
    static const PrefsSettings& settings();
    /// Uses `s` from now on (the program passes a --settings file's values); forgets the
    /// caches, which depend on the salts.
    static void Configure(const PrefsSettings& s);

    /// Has the ciphers of these keys derived on a worker thread (stored keys first),
    /// so that reading them later costs no derivation on the frame that asks.
    static void PrefetchKeys(const std::vector<std::string>& keys);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes the platform store to disk.
    static void Save();
    /// The same without waiting for the disk (KeyValueStore::SaveSoon).
    static void SaveSoon();

    static void SetInt(const std::string& key, std::int32_t val);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    /// Stored as the integer 1 or 0.
    static void SetBool(const std::string& key, bool value);
    /// The default when the key is absent, else whether the stored integer is 1.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetString(const std::string& key, const std::string& val);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    /// Stored as SetString of the shortest text that reads back as the same float ("0.1", "-2.5e-07"),
    /// the same in every locale.
    static void SetFloat(const std::string& key, float val);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    /// Stored as SetString of the decimal text.
    static void SetLong(const std::string& key, std::int64_t val);
    static std::int64_t GetLong(const std::string& key, std::int64_t defaultValue = 0);
    /// Plain round-trip text under the preference key itself: never enciphered or hashed.
    static void SetDouble(const std::string& key, double value);
    static double GetDouble(const std::string& key, double defaultValue = 0.0);
    /// Shortest text that reads back as the same double.
    static std::string DoubleToString(double value);
    /// 0 for an empty text; throws std::invalid_argument when the text is not a number.
    static double StringToDouble(const std::string& text);

    /// The stored form of `data` under storage key `cKey` (Base64 of the cipher text).
    static std::string encrypt(const std::string& cKey, const std::string& data);
    /// The plain text of the value stored under storage key `cKey`; throws PrefsError.
    static std::string decrypt(const std::string& cKey);

    /// The storage key of `key`: itself, or its hash when key hashing is on.
    static std::string hashedKey(const std::string& key);
    /// Hex(MD5(UTF-8 of `s`)), 32 lowercase hexadecimal digits.
    static std::string hashSum(const std::string& s);
    /// hashSum(pw followed by the decimal text of the salt).
    static std::string getEncryptionPassword(const std::string& pw);
    /// The salt plus the sum of the UTF-16 code units of `cryptedKey`, cached per `key`.
    static std::int32_t computeXorOperand(const std::string& key, const std::string& cryptedKey);
    /// `x` AND (`x` shifted left by 1).
    static std::int32_t computePlusOperand(std::int32_t x);

    static void setSalt(std::int32_t s);
    static void useRijndael(bool use);
    static void useXor(bool use);
    /// Store under hashed key names (off in this game).
    static void useHashKey(bool use);

private:
    /// Logs (once per storage key `k`), keeps a copy of the stored text aside and returns `fallback`.
    template <typename T>
    static T Unreadable(const std::string& k, const PrefsError& error, T fallback);
    /// A new value is stored under storage key `k`: its next unreadable value is reported again.
    static void Written(const std::string& k);
    /// The deciphered units stored under storage key `k`; errors name the preference `key`.
    static std::u16string DecipherUnits(const std::string& key, const std::string& k);

    // Static state of the store, process-wide on purpose: the caches only grow (per key
    // and salt, never per visit) and the switches are the deployment's.
    static inline std::unordered_map<std::string, std::string> keyHashs;
    static inline std::unordered_map<std::string, std::int32_t> xorOperands;
    static inline bool _useRijndael = true;
    static inline bool _useHashKey = false;
    static inline bool _useXor = false;
};

}  // namespace snip
