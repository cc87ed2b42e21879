// The scrambled preference store: the stored format against an independently computed
// value, every typed accessor, the switches, and values that cannot be read back.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/data/Codec.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Helper.h"

namespace snip {
namespace {

namespace fs = std::filesystem;

class CPlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::Configure(PrefsSettings{});
        Switches(true, false, false);
    }
    void TearDown() override {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::Configure(PrefsSettings{});
        Switches(true, false, false);
    }
    static void Switches(bool rijndael, bool xorMask, bool hashKey) {
        CPlayerPrefs::useRijndael(rijndael);
        CPlayerPrefs::useXor(xorMask);
        CPlayerPrefs::useHashKey(hashKey);
    }
};

TEST_F(CPlayerPrefsTest, StoredFormatMatchesAnIndependentComputation) {
    // The deployed settings file holds the built-in values; changing either makes saved games unreadable.
    PrefsSettings deployed = PrefsSettings::LoadFile(std::string(SNIP_SOURCE_DIR) + "/data/settings.json");
    EXPECT_EQ(deployed.salt, 58271);
    EXPECT_EQ(deployed.derivationSalt, "cNdy-r0pe#l1k");
    EXPECT_EQ(PrefsSettings{}.salt, deployed.salt);
    EXPECT_EQ(PrefsSettings{}.derivationSalt, deployed.derivationSalt);

    // Expected values computed outside this code base:
    //   python3 -c 'import hashlib; pw = hashlib.md5(b"UnlockedLevel58271").hexdigest(); print(pw);
    //     d = hashlib.pbkdf2_hmac("sha1", pw.encode(), b"cNdy-r0pe#l1k", 1000, 48); print(d[:32].hex(), d[32:].hex())'
    //   -> 18b2f6c24a6047345a190de3f21ed020
    //      93f356a51a369fcc378e58e02498670e03bc45cb73cefb36beb7e08b0c3d6cea 27301e69ba382a07468d7fbd4bb4af06
    //   printf '1\0002\000' | openssl enc -aes-256-cbc -K 93f356a5...0c3d6cea -iv 27301e69...4bb4af06 -base64 -A
    //   -> NtArqV8tWWVjCo5oZH3NJg==
    // and likewise for "playerName" (password 6cff2ba6888187699f8f1418aa8eccd6,
    //   key e69bc431d50fc1e0be9d2209fcef9ebc484bed2988baa199cf943c7efad3b311, iv e2dd98ae9954876df22c6247d729ebb7)
    //   with the UTF-16LE bytes of "Käse 🍬 candy" (26 bytes, a surrogate pair, two blocks):
    //   -> mEIual7JQBcKHpfxZzSTGOPHaCrPO9pMejRpa5TrpUE=
    EXPECT_EQ(CPlayerPrefs::getEncryptionPassword("UnlockedLevel"), "18b2f6c24a6047345a190de3f21ed020");
    CPlayerPrefs::SetInt("UnlockedLevel", 12);
    EXPECT_EQ(PlayerPrefs::GetString("UnlockedLevel"), "NtArqV8tWWVjCo5oZH3NJg==");
    const std::string text = "K\xC3\xA4se \xF0\x9F\x8D\xAC candy";
    CPlayerPrefs::SetString("playerName", text);
    EXPECT_EQ(PlayerPrefs::GetString("playerName"), "mEIual7JQBcKHpfxZzSTGOPHaCrPO9pMejRpa5TrpUE=");

    EXPECT_EQ(CPlayerPrefs::GetInt("UnlockedLevel", 0), 12);
    EXPECT_EQ(CPlayerPrefs::GetString("playerName"), text);
}

TEST_F(CPlayerPrefsTest, TypedAccessorsRoundTripAndDefaultsWriteNothing) {
    // Absent keys: defaults, nothing stored.
    EXPECT_EQ(CPlayerPrefs::GetInt("never", 7), 7);
    EXPECT_EQ(CPlayerPrefs::GetInt("never"), 0);
    EXPECT_TRUE(CPlayerPrefs::GetBool("never", true));
    EXPECT_EQ(CPlayerPrefs::GetString("never", "d"), "d");
    EXPECT_EQ(CPlayerPrefs::GetFloat("never", 2.5f), 2.5f);
    EXPECT_EQ(CPlayerPrefs::GetLong("never", -3), -3);
    EXPECT_EQ(CPlayerPrefs::GetDouble("never", 0.25), 0.25);
    EXPECT_EQ(PlayerPrefs::store().size(), 0u);

    CPlayerPrefs::SetInt("int", -12);
    EXPECT_EQ(CPlayerPrefs::GetInt("int", 0), -12);
    // Stored as Base64 text, not as an integer.
    EXPECT_EQ(PlayerPrefs::GetInt("int", 99), 99);
    EXPECT_EQ(Base64::Decode(PlayerPrefs::GetString("int")).size(), 16u);

    CPlayerPrefs::SetInt("extremes", INT32_MIN);
    EXPECT_EQ(CPlayerPrefs::GetInt("extremes"), INT32_MIN);

    CPlayerPrefs::SetBool("on", true);
    EXPECT_TRUE(CPlayerPrefs::GetBool("on", false));
    EXPECT_EQ(CPlayerPrefs::GetInt("on"), 1);
    CPlayerPrefs::SetBool("off", false);
    EXPECT_FALSE(CPlayerPrefs::GetBool("off", true));
    CPlayerPrefs::SetInt("two", 2);
    EXPECT_FALSE(CPlayerPrefs::GetBool("two", true));

    CPlayerPrefs::SetFloat("float", 0.1f);
    EXPECT_EQ(CPlayerPrefs::GetFloat("float", 9.0f), 0.1f);
    EXPECT_EQ(CPlayerPrefs::GetString("float"), "0.1");
    CPlayerPrefs::SetFloat("tiny", -2.5e-7f);
    EXPECT_EQ(CPlayerPrefs::GetFloat("tiny"), -2.5e-7f);

    CPlayerPrefs::SetLong("long", INT64_MIN);
    EXPECT_EQ(CPlayerPrefs::GetLong("long", 0), INT64_MIN);

    CPlayerPrefs::SetString("empty", "");
    EXPECT_EQ(CPlayerPrefs::GetString("empty", "d"), "");

    // Doubles are plain round-trip text under the key itself.
    CPlayerPrefs::SetDouble("double", 1.5);
    EXPECT_EQ(PlayerPrefs::GetString("double"), "1.5");
    EXPECT_EQ(CPlayerPrefs::GetDouble("double", 0), 1.5);
    CPlayerPrefs::SetDouble("third", 1.0 / 3.0);
    EXPECT_EQ(CPlayerPrefs::GetDouble("third"), 1.0 / 3.0);
    PlayerPrefs::SetString("blank", "");
    EXPECT_EQ(CPlayerPrefs::GetDouble("blank", 5.0), 0.0);
    EXPECT_EQ(CPlayerPrefs::StringToDouble(""), 0.0);
    EXPECT_THROW(CPlayerPrefs::StringToDouble("1.5x"), std::invalid_argument);

    EXPECT_TRUE(CPlayerPrefs::HasKey("int"));
    CPlayerPrefs::DeleteKey("int");
    EXPECT_FALSE(CPlayerPrefs::HasKey("int"));
    CPlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::store().size(), 0u);
}

TEST_F(CPlayerPrefsTest, SameValueUnderTwoKeysGivesTwoStoredStrings) {
    CPlayerPrefs::SetInt("Level_1", 3);
    CPlayerPrefs::SetInt("Level_2", 3);
    EXPECT_NE(PlayerPrefs::GetString("Level_1"), PlayerPrefs::GetString("Level_2"));
    EXPECT_EQ(CPlayerPrefs::encrypt("Level_1", "3"), PlayerPrefs::GetString("Level_1"));
    EXPECT_EQ(CPlayerPrefs::decrypt("Level_2"), "3");
}

TEST_F(CPlayerPrefsTest, UnreadableValuesAnswerTheDefaultWithOneErrorAndAreKeptAside) {
    PrefsSettings otherSalt;
    otherSalt.salt = 1234;
    CPlayerPrefs::Configure(otherSalt);
    CPlayerPrefs::SetInt("otherSalt", 5);
    PrefsSettings otherDerivation;
    otherDerivation.derivationSalt = "another-salt!";
    CPlayerPrefs::Configure(otherDerivation);
    CPlayerPrefs::SetInt("otherDerivation", 5);
    CPlayerPrefs::Configure(PrefsSettings{});

    CPlayerPrefs::SetInt("source", 5);
    PlayerPrefs::SetString("copied", PlayerPrefs::GetString("source"));  // another key's password
    PlayerPrefs::SetString("notBase64", "3");
    PlayerPrefs::SetString("truncated", PlayerPrefs::GetString("source").substr(0, 12));
    PlayerPrefs::SetInt("plainInt", 5);
    for (const char* k : {"word", "wordFloat", "wordLong"}) CPlayerPrefs::SetString(k, "abc");
    CPlayerPrefs::SetString("overflow", "2147483648");
    CPlayerPrefs::SetDouble("double", 1.5);

    // Each getter answers its default (chosen unlike anything stored) for a value it cannot read.
    using Getter = bool (*)(const std::string&);
    const std::pair<const char*, Getter> cases[] = {
        {"otherSalt", [](const std::string& k) { return CPlayerPrefs::GetInt(k, 77) == 77; }},
        {"otherDerivation", [](const std::string& k) { return CPlayerPrefs::GetInt(k, 77) == 77; }},
        {"copied", [](const std::string& k) { return CPlayerPrefs::GetInt(k, 77) == 77; }},
        {"notBase64", [](const std::string& k) { return CPlayerPrefs::GetString(k, "d") == "d"; }},
        {"truncated", [](const std::string& k) { return CPlayerPrefs::GetBool(k, true); }},
        {"plainInt", [](const std::string& k) { return CPlayerPrefs::GetInt(k, 77) == 77; }},
        {"word", [](const std::string& k) { return CPlayerPrefs::GetInt(k, 77) == 77; }},
        {"wordFloat", [](const std::string& k) { return CPlayerPrefs::GetFloat(k, 7.5f) == 7.5f; }},
        {"wordLong", [](const std::string& k) { return CPlayerPrefs::GetLong(k, 77) == 77; }},
        {"overflow", [](const std::string& k) { return CPlayerPrefs::GetInt(k, 77) == 77; }},
        {"double", [](const std::string& k) { return CPlayerPrefs::GetInt(k, 77) == 77; }},
        {"source", [](const std::string& k) { return CPlayerPrefs::GetDouble(k, 7.5) == 7.5; }},
    };
    for (auto [key, get] : cases) {
        SCOPED_TRACE(key);
        const std::string before = PlayerPrefs::GetString(key, "<int>");
        const std::string aside = std::string(CPlayerPrefs::kUnreadablePrefix) + key;
        LogCapture log;
        EXPECT_TRUE(get(key));
        EXPECT_TRUE(get(key));  // every frame may ask: one error in all
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Error, "\"" + std::string(key) + "\""), 1) << log.Dump();
        EXPECT_EQ(PlayerPrefs::GetString(key, "<int>"), before);
        ASSERT_TRUE(PlayerPrefs::HasKey(aside));
        if (before != "<int>") EXPECT_EQ(PlayerPrefs::GetString(aside), before);
        else EXPECT_EQ(PlayerPrefs::GetInt(aside), PlayerPrefs::GetInt(key));
    }
    EXPECT_EQ(CPlayerPrefs::GetLong("overflow"), 2147483648LL);  // fine as a 64-bit value

    // A new value reads back; the unreadable text stays aside. Damaged again, it is reported again.
    const std::string damaged = PlayerPrefs::GetString("copied");
    CPlayerPrefs::SetInt("copied", 9);
    EXPECT_EQ(CPlayerPrefs::GetInt("copied", 0), 9);
    EXPECT_EQ(PlayerPrefs::GetString(std::string(CPlayerPrefs::kUnreadablePrefix) + "copied"), damaged);
    PlayerPrefs::SetString("copied", "3");
    LogCapture log;
    EXPECT_EQ(CPlayerPrefs::GetInt("copied", 0), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"copied\""), 1) << log.Dump();
    EXPECT_EQ(PlayerPrefs::GetString(std::string(CPlayerPrefs::kUnreadablePrefix) + "copied#2"), "3");
    // The raw reader still raises to its caller.
    EXPECT_THROW(CPlayerPrefs::decrypt("copied"), PrefsError);
}

TEST_F(CPlayerPrefsTest, EverySwitchCombinationRoundTrips) {
    const std::string text = "K\xC3\xA4se \xF0\x9F\x8D\xAC";
    for (int bits = 0; bits < 8; ++bits) {
        const bool rijndael = bits & 1, xorMask = bits & 2, hashKey = bits & 4;
        SCOPED_TRACE(testing::Message() << "rijndael " << rijndael << " xor " << xorMask << " hash " << hashKey);
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::Configure(PrefsSettings{});
        Switches(rijndael, xorMask, hashKey);
        CPlayerPrefs::SetInt("stars", -12);
        CPlayerPrefs::SetString("name", text);
        EXPECT_EQ(CPlayerPrefs::GetInt("stars", 0), -12);
        EXPECT_EQ(CPlayerPrefs::GetString("name"), text);
        EXPECT_TRUE(CPlayerPrefs::HasKey("stars"));

        const std::string k = CPlayerPrefs::hashedKey("stars");
        EXPECT_EQ(k, hashKey ? CPlayerPrefs::hashSum("stars") : "stars");
        EXPECT_EQ(k.size(), hashKey ? 32u : 5u);
        EXPECT_TRUE(PlayerPrefs::HasKey(k));
        if (!rijndael) {
            // Plain values: the integer itself, or its mask; the text itself, or its masked units.
            EXPECT_EQ(PlayerPrefs::GetInt(k, 0) == -12, !xorMask);
            EXPECT_EQ(PlayerPrefs::GetString(CPlayerPrefs::hashedKey("name")) == text, !xorMask);
        }
    }
    EXPECT_EQ(CPlayerPrefs::computePlusOperand(6), 4);
    EXPECT_EQ(CPlayerPrefs::computePlusOperand(INT32_MIN | 1), 0);
    // Salt plus the UTF-16 units of the storage key.
    EXPECT_EQ(CPlayerPrefs::computeXorOperand("fresh", "ab"), 58271 + 'a' + 'b');
    EXPECT_EQ(CPlayerPrefs::hashSum("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(CPlayerPrefsTest, DerivesOncePerPasswordAndRereadsAfterRestart) {
    char tmpl[] = "/tmp/snip-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    ASSERT_TRUE(PlayerPrefs::Open(dir).ok());

    EXPECT_EQ(Helper::cipherCount(), 0u);
    CPlayerPrefs::SetInt("Level_1", 3);
    CPlayerPrefs::SetInt("Level_1", 2);
    EXPECT_EQ(CPlayerPrefs::GetInt("Level_1"), 2);
    EXPECT_EQ(Helper::cipherCount(), 1u);
    CPlayerPrefs::SetString("name", "x");
    EXPECT_EQ(Helper::cipherCount(), 2u);

    // The cipher text of a value is always the same, so rewriting it writes nothing.
    const auto changes = PlayerPrefs::store().diskChanges();
    for (int i = 0; i < 10; ++i) CPlayerPrefs::SetInt("Level_1", 2);
    EXPECT_EQ(PlayerPrefs::store().diskChanges(), changes);

    // A restart: the store is reopened from disk and every cache starts empty.
    PlayerPrefs::Close();
    CPlayerPrefs::Configure(PrefsSettings{});
    EXPECT_EQ(Helper::cipherCount(), 0u);
    ASSERT_TRUE(PlayerPrefs::Open(dir).ok());
    EXPECT_EQ(CPlayerPrefs::GetInt("Level_1"), 2);
    EXPECT_EQ(CPlayerPrefs::GetString("name"), "x");
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

TEST_F(CPlayerPrefsTest, KeysDerivedAheadReadExistingSavesAndLateOnesAreDerivedAtOnce) {
    // A save written before the keys were derived ahead: the same stored strings as above.
    PlayerPrefs::SetString("UnlockedLevel", "NtArqV8tWWVjCo5oZH3NJg==");
    PlayerPrefs::SetString("playerName", "mEIual7JQBcKHpfxZzSTGOPHaCrPO9pMejRpa5TrpUE=");
    const std::size_t onDemand = Helper::derivedOnDemand();
    CPlayerPrefs::PrefetchKeys({"UnlockedLevel", "playerName", "notStoredYet"});
    Helper::WaitForPrefetch();
    EXPECT_EQ(Helper::cipherCount(), 0u) << "handed over only at frame start";
    EXPECT_EQ(Helper::TakePrefetched(), 3u);
    EXPECT_EQ(Helper::cipherCount(), 3u);
    EXPECT_EQ(CPlayerPrefs::GetInt("UnlockedLevel", 0), 12);
    EXPECT_EQ(CPlayerPrefs::GetString("playerName"), "K\xC3\xA4se \xF0\x9F\x8D\xAC candy");
    CPlayerPrefs::SetInt("notStoredYet", 12);
    EXPECT_EQ(PlayerPrefs::GetString("notStoredYet"), CPlayerPrefs::encrypt("notStoredYet", "12"));
    EXPECT_EQ(Helper::derivedOnDemand(), onDemand) << "no derivation on the asking thread";
    CPlayerPrefs::PrefetchKeys({"UnlockedLevel"});  // prepared already: nothing to do
    Helper::WaitForPrefetch();
    EXPECT_EQ(Helper::TakePrefetched(), 0u);

    // Asked for before the worker got to it: derived at once, the same cipher.
    CPlayerPrefs::Configure(PrefsSettings{});
    std::vector<std::string> many;
    for (int i = 0; i < 100; ++i) many.push_back("k" + std::to_string(i));
    many.push_back("UnlockedLevel");
    CPlayerPrefs::PrefetchKeys(many);
    EXPECT_EQ(CPlayerPrefs::GetInt("UnlockedLevel", 0), 12);
    Helper::WaitForPrefetch();
    EXPECT_EQ(Helper::TakePrefetched() + 1, many.size()) << "the one derived at once is not taken twice";

    // Derivations for salts that changed meanwhile are dropped.
    PrefsSettings other;
    other.derivationSalt = "another-salt!";
    CPlayerPrefs::Configure(PrefsSettings{});
    CPlayerPrefs::PrefetchKeys(many);
    CPlayerPrefs::Configure(other);
    Helper::WaitForPrefetch();
    EXPECT_EQ(Helper::TakePrefetched(), 0u);
    EXPECT_EQ(Helper::cipherCount(), 0u);
}

// Without a worker (the browser build) the derivations run at frame starts, a few at
// a time: the same ciphers, and one asked for early is not derived twice.
TEST_F(CPlayerPrefsTest, WithoutAWorkerKeysAreDerivedAFewAtEachFrameStart) {
    Helper::SetPrefetchOnWorker(false);
    struct Restore {
        ~Restore() { Helper::SetPrefetchOnWorker(true); }
    } restore;
    PlayerPrefs::SetString("UnlockedLevel", "NtArqV8tWWVjCo5oZH3NJg==");
    std::vector<std::string> keys{"UnlockedLevel"};
    for (int i = 0; i < 20; ++i) keys.push_back("k" + std::to_string(i));
    const std::size_t onDemand = Helper::derivedOnDemand();
    CPlayerPrefs::PrefetchKeys(keys);
    EXPECT_EQ(Helper::cipherCount(), 0u) << "nothing derived before a frame starts";
    EXPECT_EQ(Helper::TakePrefetched(0.0), 1u) << "at least one per frame, the stored key first";
    EXPECT_EQ(CPlayerPrefs::GetInt("UnlockedLevel", 0), 12);
    CPlayerPrefs::SetInt("k5", 1);  // needed before its turn: derived at once
    EXPECT_EQ(Helper::derivedOnDemand(), onDemand + 1);
    std::size_t taken = 0;
    int frames = 0;
    while (Helper::cipherCount() < keys.size() && frames < 100) {
        taken += Helper::TakePrefetched(0.0);
        ++frames;
    }
    EXPECT_EQ(taken, keys.size() - 2);
    EXPECT_EQ(frames, static_cast<int>(keys.size()) - 2) << "one each frame with no time to spare";
    EXPECT_EQ(Helper::TakePrefetched(0.0), 0u);
    EXPECT_EQ(Helper::derivedOnDemand(), onDemand + 1);
    CPlayerPrefs::SetInt("k7", 3);
    EXPECT_EQ(PlayerPrefs::GetString("k7"), CPlayerPrefs::encrypt("k7", "3"));
}

TEST_F(CPlayerPrefsTest, SettingsAreReadWithTheirDefaultsAndCheckedForType) {
    EXPECT_EQ(PrefsSettings::FromJson(Json::object(), "s.json").salt, 58271);
    PrefsSettings s = PrefsSettings::FromJson(Json::parse(R"({"prefs": {"salt": -5}})"), "s.json");
    EXPECT_EQ(s.salt, -5);
    EXPECT_EQ(s.derivationSalt, "cNdy-r0pe#l1k");
    for (const char* bad : {R"({"prefs": {"salt": "1"}})", R"({"prefs": {"salt": 3000000000}})",
                            R"({"prefs": {"derivationSalt": "short"}})", R"({"prefs": 1})"}) {
        try {
            PrefsSettings::FromJson(Json::parse(bad), "s.json");
            ADD_FAILURE() << bad;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "s.json");
            EXPECT_EQ(e.path().rfind("/prefs", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace snip
