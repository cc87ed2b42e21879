// The platform key-value store: strings and 32-bit integers under string keys, kept
// in an SQLite file (prefs.sqlite3) in the saved-data folder. Game code reaches the
// open store through the PlayerPrefs facade; the scrambled store builds on that.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace snip {

/// How opening the store went.
enum class StoreOpenStatus {
    Ok,         ///< Opened the file as it was (or created it).
    Recovered,  ///< The file could not be read; it was moved aside and a fresh store was started.
    Locked,     ///< Another copy of the game holds the saved-data folder.
    Failed,     ///< No store could be opened (folder not writable, file from a newer version, ...).
};

struct StoreOpenResult {
    StoreOpenStatus status = StoreOpenStatus::Failed;
    /// One line for the player or the log; empty when Ok.
    std::string message;
    /// Whether the store is usable (Ok or Recovered).
    bool ok() const { return status == StoreOpenStatus::Ok || status == StoreOpenStatus::Recovered; }
};

/// Durability: every Set/Delete is committed at once into the write-ahead log without
/// an fsync, so it survives the process being killed at any moment; Save() checkpoints
/// the log into the database file with fsync, after which it also survives a power cut.
/// Save and SaveSoon's thread also start the log over after their checkpoint, so the
/// fsync of the new log's header is theirs and a Set stays a plain append.
/// Reads come from an in-memory copy of the table; writing a value that is already
/// stored touches nothing on disk. A key holds either a string or an integer; reading it
/// as the other kind gives the default.
///
/// One store per saved-data folder per machine: Open takes an exclusive lock on
/// prefs.sqlite3.lock beside the file and refuses when another process holds it.
/// Main thread only (SaveSoon's thread keeps to a connection of its own).
class KeyValueStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";
    static constexpr const char* kLockFileName = "prefs.sqlite3.lock";
    /// The layout of the table written by this version (kept in the file's user_version).
    static constexpr int kSchemaVersion = 1;

    KeyValueStore();
    ~KeyValueStore();  ///< Closes (see Close).
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Opens or creates `folder`/prefs.sqlite3 (the folder is created if needed). A file
    /// that cannot be opened or fails its integrity check is renamed to
    /// prefs.sqlite3.corrupt-YYYYMMDD-HHMMSS (kept, never deleted), an error line naming
    /// both files is logged, and a fresh store is started (status Recovered).
    StoreOpenResult Open(const std::string& folder);
    /// A store that lives in memory only and is lost at Close (tests, tools).
    void OpenInMemory();
    /// Saves, closes the database and releases the lock. Safe to call when not open.
    void Close();
    bool isOpen() const;
    bool inMemory() const;
    /// The database file, empty for an in-memory store.
    const std::string& path() const;

    void SetString(const std::string& key, const std::string& value);
    /// The string under `key`, or `defaultValue` when absent or holding an integer.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, std::int32_t value);
    /// The integer under `key`, or `defaultValue` when absent or holding a string.
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// Makes everything written so far durable (checkpoint with fsync). Returns false
    /// after logging an error when the disk refused; writes stay queued for the next Save.
    bool Save();
    /// Save without waiting for the disk: the checkpoint and its fsyncs run on a thread
    /// of the store (with a connection of its own) while writes go on; what is written
    /// meanwhile is made durable by the next save. A failure is logged by the next
    /// SaveSoon, Save, WaitForSave or Close. Writes refused earlier are retried here first.
    void SaveSoon();
    /// Waits for a SaveSoon under way; false (after logging) when it failed.
    bool WaitForSave();

    /// Number of stored keys.
    std::size_t size() const;
    /// Rows changed in the file since Open: stays put when a write found the value already there.
    std::int64_t diskChanges() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace snip
