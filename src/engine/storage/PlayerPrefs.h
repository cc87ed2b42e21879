// `PlayerPrefs`: the game code's static door to the one open key-value store (the
// saved-data folder's prefs.sqlite3). The program opens it at start-up; until then, and
// in tests that never open a folder, it is a store in memory.
#pragma once
#include <cstdint>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace snip {

class PlayerPrefs {
public:
    /// Opens the store in `folder` (normally Paths::saveDir). When the result is not ok,
    /// the program prints result.message and exits with a non-zero status.
    static StoreOpenResult Open(const std::string& folder);
    /// Replaces the store by an empty one in memory (tests).
    static void OpenInMemory();
    /// Saves and closes; the next use starts a store in memory.
    static void Close();
    /// The open store.
    static KeyValueStore& store();

    static void SetString(const std::string& key, const std::string& value) { store().SetString(key, value); }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        return store().GetString(key, defaultValue);
    }
    static void SetInt(const std::string& key, std::int32_t value) { store().SetInt(key, value); }
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) {
        return store().GetInt(key, defaultValue);
    }
    static bool HasKey(const std::string& key) { return store().HasKey(key); }
    static void DeleteKey(const std::string& key) { store().DeleteKey(key); }
    static void DeleteAll() { store().DeleteAll(); }
    /// Makes every value written so far durable on disk (see KeyValueStore::Save).
    static bool Save() { return store().Save(); }
    /// The same without waiting for the disk (see KeyValueStore::SaveSoon).
    static void SaveSoon() { store().SaveSoon(); }
};

}  // namespace snip
