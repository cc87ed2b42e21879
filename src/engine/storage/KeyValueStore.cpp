#include "engine/storage/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>
#include <algorithm>

#include "engine/core/Log.h"

namespace snip {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<std::int32_t, std::string>;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;  // the browser's build without shared memory: SaveSoon saves at once
#else
constexpr bool kHaveThreads = true;
#endif

// Why an attempt to open the database failed.
enum class OpenFault { None, Corrupt, NewerVersion, Other };

std::string TimestampSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool IsCorruption(int rc) {
    rc &= 0xFF;  // primary code
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

void FsyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

struct KeyValueStore::Impl {
    bool open = false;
    bool memory = false;
    std::string folder, path;
    int lockFd = -1;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    bool folderSynced = false;

    std::unordered_map<std::string, Value> cache;
    // Writes the disk refused; Save retries them. A key here is written as the cache has it
    // (or deleted when the cache has none).
    std::unordered_set<std::string> pending;
    bool pendingDeleteAll = false;
    bool writeFailing = false;  // an error was logged and no write has succeeded since

    std::string DbError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // SaveSoon's checkpoints run on `saver`, a thread with a connection of its own
    // (`saverDb`, used by that thread only). Shared with it under saverMutex: the
    // request, whether one runs, and the last failure (logged by the main thread:
    // the log is not thread-safe).
    std::thread saver;
    sqlite3* saverDb = nullptr;
    std::mutex saverMutex;
    std::condition_variable saverWake, saverIdle;
    bool saveAsked = false, saving = false, saverStop = false;
    std::string saverError;

    // A passive checkpoint: writers go on meanwhile (the main thread's commits never wait
    // for it); frames written during it are folded in by the next save. It syncs the log
    // before copying it and the database file after, as Save's does.
    std::string CheckpointOnSaver() {
        if (!saverDb) {
            if (sqlite3_open_v2(path.c_str(), &saverDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
                sqlite3_exec(saverDb, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
                std::string why = saverDb ? sqlite3_errmsg(saverDb) : "out of memory";
                sqlite3_close(saverDb);
                saverDb = nullptr;
                return why;
            }
            sqlite3_busy_timeout(saverDb, 2000);  // another checkpoint may hold the checkpoint lock
        }
        int logFrames = 0, copiedFrames = 0;
        if (sqlite3_wal_checkpoint_v2(saverDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) !=
            SQLITE_OK)
            return sqlite3_errmsg(saverDb);
        FsyncFolder(folder);
        // The whole log is in the file now: rewind it here, so that the fsync of the
        // rewound log's header is this thread's and not the next main-thread commit's.
        if (logFrames > 0 && copiedFrames == logFrames) RewindLog(saverDb);
        return "";
    }

    void SaverLoop() {
        std::unique_lock lock(saverMutex);
        for (;;) {
            saverWake.wait(lock, [&] { return saveAsked || saverStop; });
            if (saverStop) break;  // Close saves on its own thread right after
            saveAsked = false;
            saving = true;
            lock.unlock();
            std::string why = CheckpointOnSaver();
            lock.lock();
            saving = false;
            if (!why.empty()) saverError = why;
            saverIdle.notify_all();
        }
        if (saverDb) sqlite3_close(saverDb);
        saverDb = nullptr;
    }

    // Waits for a background checkpoint asked for or running; logs a failure it had.
    // Returns false when it had one.
    bool WaitForSaver() {
        std::string why;
        {
            std::unique_lock lock(saverMutex);
            saverIdle.wait(lock, [&] { return !saveAsked && !saving; });
            why = std::exchange(saverError, std::string());
        }
        return ReportSaverError(why);
    }
    bool ReportSaverError(const std::string& why) {
        if (why.empty()) return true;
        Log::Error("saved data " + path + ": cannot save: " + why + " (tried again at the next save)");
        return false;
    }

    void StopSaver() {
        if (!saver.joinable()) return;
        {
            std::lock_guard lock(saverMutex);
            saverStop = true;
        }
        saverWake.notify_all();
        saver.join();
        saverStop = saveAsked = saving = false;
        ReportSaverError(std::exchange(saverError, std::string()));
    }

    // Runs one statement that returns no rows (or whose rows are not needed).
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // A commit that finds the whole log folded into the file starts the log over from
    // its beginning, and SQLite syncs the new header before the commit's pages (at every
    // synchronous level above OFF: a crash must not mix the old log with the new). That
    // sync (1-5 ms, 20-40 under load) would fall on whichever commit comes first after a
    // checkpoint, most often a main-thread SetInt in the middle of a frame. So a
    // checkpoint is followed here by a commit of its own that starts the log over: it
    // rewrites the layout version with the value it has (the file's content is the same).
    // Should the other connection commit first after all, that commit starts the log over
    // as before and this one appends a page. A failure (the log held past the timeout, a
    // full disk) costs nothing saved: the next commit starts the log over itself, and
    // reports its own trouble.
    static void RewindLog(sqlite3* conn) {
        static const std::string sql =
            "BEGIN IMMEDIATE; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
        if (sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(conn))
            sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // The main thread's commits wait for the store's thread while it holds the log (its
    // rewind: a header write, an fsync and a page): in short sleeps instead of SQLite's
    // default steps of 1, 2, 5, 10 ms; given up after 2 s like the default timeout.
    static int WaitBriefly(void*, int tries) {
        if (tries >= 20000) return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        return 1;
    }

    void CloseDb() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        upsert = remove = removeAll = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    void ReleaseLock() {
        if (lockFd >= 0) ::close(lockFd);  // closing the descriptor drops the flock
        lockFd = -1;
    }

    // Opens `path`, sets the journal up, checks it and loads the table into the cache.
    OpenFault OpenDb(std::string& reason) {
        cache.clear();
        auto fail = [&](int rc, const std::string& what) {
            reason = what + ": " + DbError();
            // SQLite words a file or folder without write access as a database problem
            // ("attempt to write a readonly database"); name the real cause.
            if ((rc & 0xFF) == SQLITE_READONLY || (rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_PERM) {
                if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
                    reason = "the file is read-only (" + DbError() + ")";
                else if (::access(folder.c_str(), W_OK) != 0)
                    reason = "the folder " + folder + " is read-only (" + DbError() + ")";
            }
            OpenFault f = IsCorruption(rc) ? OpenFault::Corrupt : OpenFault::Other;
            CloseDb();
            return f;
        };
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot open");
        sqlite3_extended_result_codes(db, 1);

        // Layout and ownership first, before anything is changed in the file.
        sqlite3_stmt* st = nullptr;
        int version = 0;
        rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW) return fail(rc, "cannot read the layout version");
        if (version > kSchemaVersion) {
            reason = "it was written by a newer version of the game (layout " + std::to_string(version) +
                     ", this version reads up to " + std::to_string(kSchemaVersion) + ")";
            CloseDb();
            return OpenFault::NewerVersion;
        }
        // A sound database of some other program (or an older file with the table gone)
        // is not ours: it is moved aside like a damaged one rather than written into.
        std::string foreign = ForeignReason(version);
        if (!foreign.empty()) {
            reason = foreign;
            CloseDb();
            return OpenFault::Corrupt;
        }

        // One connection, write-ahead log: a commit is a write() into the log without fsync,
        // so it survives a killed process. The log is folded into the file only by Save,
        // never by an automatic checkpoint in the middle of a frame.
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        std::string mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW) return fail(rc, "cannot read");
        if (mode != "wal") {
            reason = "cannot switch to write-ahead logging (journal mode " + mode + ")";
            CloseDb();
            return OpenFault::Other;
        }
        if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "cannot set up");
        if ((rc = Exec("PRAGMA wal_autocheckpoint=0")) != SQLITE_OK) return fail(rc, "cannot set up");
        sqlite3_busy_handler(db, &Impl::WaitBriefly, nullptr);

        std::string check;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!check.empty()) check += "; ";
            check += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return fail(rc, "integrity check failed");
        if (check != "ok") {
            reason = "integrity check failed: " + check.substr(0, 200);
            CloseDb();
            return OpenFault::Corrupt;
        }

        if (version < 1) {
            // The value column has no declared type, so SQLite keeps each value as written:
            // INTEGER for SetInt, TEXT for SetString. That is the value's kind.
            rc = Exec("BEGIN IMMEDIATE;"
                      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                      "PRAGMA user_version=1;"
                      "COMMIT;");
            if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
        }
        // Later layouts migrate here, one version step at a time, inside a transaction.

        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr);
        int skipped = 0;
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
            switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v >= INT32_MIN && v <= INT32_MAX) cache.emplace(std::move(key), static_cast<std::int32_t>(v));
                else ++skipped;
                break;
            }
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                cache.emplace(std::move(key), std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 1))));
                break;
            }
            default: ++skipped;
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the table");
        if (skipped > 0)
            Log::Warning("saved data " + path + ": ignored " + std::to_string(skipped) +
                         " values that are neither text nor a 32-bit integer");

        if ((rc = sqlite3_prepare_v2(db,
                                     "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                     -1, &upsert, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &removeAll, nullptr)) != SQLITE_OK)
            return fail(rc, "cannot prepare statements");
        return OpenFault::None;
    }

    // Why the open database is not a store of ours, or "" when it is (or is new and empty).
    std::string ForeignReason(int version) {
        std::vector<std::string> tables;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st,
                                    nullptr);
        while (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        bool hasPrefs = std::find(tables.begin(), tables.end(), "prefs") != tables.end();
        if (version < 1) {
            if (tables.empty()) return "";
            return "it is not a save file of this game (it holds the table(s) " + Join(tables) + ")";
        }
        if (!hasPrefs) return "it is not a save file of this game (layout " + std::to_string(version) + " without the prefs table)";
        // The table must have the two columns this version reads.
        std::vector<std::string> columns;
        rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &st, nullptr);
        while (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (columns != std::vector<std::string>{"key", "value"})
            return "it is not a save file of this game (its prefs table has the columns " + Join(columns) + ")";
        return "";
    }
    static std::string Join(const std::vector<std::string>& names) {
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
        return out;
    }

    // Renames the database and its log files to a free name with a timestamp; returns
    // the new name of the database, or empty (with `reason`) when renaming failed.
    std::string MoveAside(std::string& reason) {
        std::string base = path + ".corrupt-" + TimestampSuffix();
        std::string aside = base;
        std::error_code ec;
        for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
        fs::rename(path, aside, ec);
        if (ec) {
            reason = "cannot rename it to " + aside + ": " + ec.message();
            return {};
        }
        // The log belongs to the broken file and goes with it; so does the shared-memory index.
        for (const char* suffix : {"-wal", "-shm"}) {
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
        }
        FsyncFolder(folder);
        return aside;
    }

    bool WriteRow(const std::string& key) {
        auto it = cache.find(key);
        sqlite3_stmt* st = it == cache.end() ? remove : upsert;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != cache.end()) {
            if (const auto* i = std::get_if<std::int32_t>(&it->second)) sqlite3_bind_int(st, 2, *i);
            else {
                const auto& s = std::get<std::string>(it->second);
                sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE;
    }

    bool WriteAllRemoved() {
        int rc = sqlite3_step(removeAll);
        sqlite3_reset(removeAll);
        return rc == SQLITE_DONE;
    }

    void NoteWrite(bool ok, const std::string& key) {
        if (ok) {
            writeFailing = false;
            return;
        }
        pending.insert(key);
        if (!writeFailing) Log::Error("saved data " + path + ": cannot write \"" + key + "\": " + DbError() +
                                      " (kept in memory; retried at the next save)");
        writeFailing = true;
    }

    // Writes what the disk refused earlier, in one transaction.
    bool FlushPending() {
        if (!pendingDeleteAll && pending.empty()) return true;
        if (Exec("BEGIN IMMEDIATE") != SQLITE_OK) return false;
        bool ok = !pendingDeleteAll || WriteAllRemoved();
        for (const auto& key : pending) ok = ok && WriteRow(key);
        if (ok && Exec("COMMIT") == SQLITE_OK) {
            pending.clear();
            pendingDeleteAll = false;
            writeFailing = false;
            return true;
        }
        Exec("ROLLBACK");
        return false;
    }

    // Save's work. `rewind`: start the log over afterwards (see RewindLog), so that the
    // header's fsync is Save's own and not the next commit's; Close leaves that out.
    bool SaveNow(bool rewind) {
        if (memory) return true;
        WaitForSaver();  // one checkpoint at a time
        if (!FlushPending()) {
            Log::Error("saved data " + path + ": cannot save: " + DbError());
            return false;
        }
        // With synchronous=NORMAL the checkpoint syncs the log before copying it into the
        // database file and syncs the file after; TRUNCATE then empties the log.
        int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Log::Error("saved data " + path + ": cannot save: " + DbError());
            return false;
        }
        if (!folderSynced) {
            // A file created since the last boot also needs its folder entry on disk.
            FsyncFolder(folder);
            folderSynced = true;
        }
        if (rewind) RewindLog(db);
        return true;
    }

    void RequireOpen() const {
        if (!open) throw std::logic_error("the key-value store is not open");
    }

    void Set(const std::string& key, Value value) {
        RequireOpen();
        auto it = cache.find(key);
        if (it != cache.end() && it->second == value) return;  // already stored: no disk write
        cache.insert_or_assign(key, std::move(value));
        if (!memory) NoteWrite(WriteRow(key), key);
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() { Close(); }

StoreOpenResult KeyValueStore::Open(const std::string& folder) {
    Close();
    Impl& m = *impl_;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return {StoreOpenStatus::Failed, "cannot create the saved-data folder " + folder + ": " + ec.message()};

    m.folder = folder;
    m.path = (fs::path(folder) / kFileName).string();
    const std::string lockPath = (fs::path(folder) / kLockFileName).string();
    m.lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m.lockFd < 0)
        return {StoreOpenStatus::Failed, "cannot open the lock file " + lockPath + ": " + std::strerror(errno)};
    if (::flock(m.lockFd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        char pid[32] = {};
        ssize_t n = ::pread(m.lockFd, pid, sizeof pid - 1, 0);
        m.ReleaseLock();
        if (err == EWOULDBLOCK) {
            std::string who = n > 0 ? " (process " + std::string(pid, static_cast<std::size_t>(n)) + ")" : "";
            return {StoreOpenStatus::Locked,
                    "another copy of the game" + who + " is already using the saved data in " + folder};
        }
        return {StoreOpenStatus::Failed, "cannot lock " + lockPath + ": " + std::strerror(err)};
    }
    // Who holds the lock, for the message the next copy prints.
    const std::string me = std::to_string(::getpid());
    if (::ftruncate(m.lockFd, 0) == 0 && ::pwrite(m.lockFd, me.data(), me.size(), 0) < 0) {
        // Only informative; the lock itself is what counts.
    }

    StoreOpenResult result{StoreOpenStatus::Ok, ""};
    std::string reason;
    OpenFault fault = m.OpenDb(reason);
    if (fault == OpenFault::Corrupt) {
        std::string moveReason;
        std::string aside = m.MoveAside(moveReason);
        if (aside.empty()) {
            m.ReleaseLock();
            return {StoreOpenStatus::Failed, "saved data " + m.path + " is unreadable (" + reason + ") and " + moveReason};
        }
        result = {StoreOpenStatus::Recovered, "saved data " + m.path + " was unreadable (" + reason + "); moved it to " +
                                                  aside + " and started with fresh saved data"};
        Log::Error(result.message);
        fault = m.OpenDb(reason);
    }
    if (fault != OpenFault::None) {
        m.ReleaseLock();
        return {StoreOpenStatus::Failed, "cannot use the saved data " + m.path + ": " + reason};
    }
    m.open = true;
    m.memory = false;
    m.folderSynced = false;
    return result;
}

void KeyValueStore::OpenInMemory() {
    Close();
    impl_->open = true;
    impl_->memory = true;
}

void KeyValueStore::Close() {
    Impl& m = *impl_;
    if (!m.open) return;
    if (!m.memory) {
        m.StopSaver();  // its connection goes first: the last one to close removes the log
        m.SaveNow(false);
        m.CloseDb();  // the last connection folds the log into the file and removes it
        m.ReleaseLock();
    }
    m.open = m.memory = false;
    m.cache.clear();
    m.pending.clear();
    m.pendingDeleteAll = m.writeFailing = false;
    m.path.clear();
    m.folder.clear();
}

bool KeyValueStore::isOpen() const { return impl_->open; }
bool KeyValueStore::inMemory() const { return impl_->open && impl_->memory; }
const std::string& KeyValueStore::path() const { return impl_->path; }

void KeyValueStore::SetString(const std::string& key, const std::string& value) { impl_->Set(key, value); }

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    impl_->RequireOpen();
    auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return defaultValue;
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, std::int32_t value) { impl_->Set(key, value); }

std::int32_t KeyValueStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    impl_->RequireOpen();
    auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return defaultValue;
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : defaultValue;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    impl_->RequireOpen();
    return impl_->cache.count(key) != 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    Impl& m = *impl_;
    m.RequireOpen();
    if (m.cache.erase(key) == 0) return;
    if (!m.memory) m.NoteWrite(m.WriteRow(key), key);
}

void KeyValueStore::DeleteAll() {
    Impl& m = *impl_;
    m.RequireOpen();
    if (m.cache.empty() && m.pending.empty() && !m.pendingDeleteAll) return;
    m.cache.clear();
    if (m.memory) return;
    m.pending.clear();
    if (m.WriteAllRemoved()) {
        m.pendingDeleteAll = false;
        m.writeFailing = false;
    } else {
        m.pendingDeleteAll = true;
        if (!m.writeFailing) Log::Error("saved data " + m.path + ": cannot delete all values: " + m.DbError() +
                                        " (retried at the next save)");
        m.writeFailing = true;
    }
}

bool KeyValueStore::Save() {
    impl_->RequireOpen();
    return impl_->SaveNow(true);
}

void KeyValueStore::SaveSoon() {
    Impl& m = *impl_;
    m.RequireOpen();
    if (m.memory) return;
    if (!kHaveThreads) {
        Save();
        return;
    }
    std::string why;
    {
        std::lock_guard lock(m.saverMutex);
        why = std::exchange(m.saverError, std::string());
    }
    m.ReportSaverError(why);
    if (!m.FlushPending()) {  // writes the disk refused earlier: tried again here, as Save does
        Log::Error("saved data " + m.path + ": cannot save: " + m.DbError());
        return;
    }
    if (!m.saver.joinable()) m.saver = std::thread([&m] { m.SaverLoop(); });
    {
        std::lock_guard lock(m.saverMutex);
        m.saveAsked = true;
    }
    m.saverWake.notify_one();
}

bool KeyValueStore::WaitForSave() {
    Impl& m = *impl_;
    if (!m.open || m.memory) return true;
    return m.WaitForSaver();
}

std::size_t KeyValueStore::size() const {
    impl_->RequireOpen();
    return impl_->cache.size();
}

std::int64_t KeyValueStore::diskChanges() const { return impl_->db ? sqlite3_total_changes64(impl_->db) : 0; }

}  // namespace snip
