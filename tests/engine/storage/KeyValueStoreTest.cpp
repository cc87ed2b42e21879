// The saved-data store: values and their kinds across reopening, no disk writes for
// unchanged values, surviving a killed process, recovery from a broken file and the
// refusal of a second copy of the game on the same folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace snip {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/snip-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        file = dir + "/prefs.sqlite3";
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteAll(const std::string& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | mode);
        out << bytes;
    }
    uintmax_t WalSize() const {
        std::error_code ec;
        auto n = fs::file_size(file + "-wal", ec);
        return ec ? 0 : n;
    }
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) out.push_back(e.path().string());
        return out;
    }

    std::string dir, file;
};

TEST_F(KeyValueStoreTest, KeepsEachKindAcrossReopenAndReadsTheOtherKindAsDefault) {
    const std::string withNul("a\0b", 3);
    {
        KeyValueStore s;
        ASSERT_EQ(s.Open(dir).status, StoreOpenStatus::Ok);
        s.SetInt("min", INT32_MIN);
        s.SetInt("max", INT32_MAX);
        s.SetInt("neg", -12);
        s.SetString("empty", "");
        s.SetString("text", "K\xC3\xA4se \xF0\x9F\x8D\xAC");
        s.SetString("nul", withNul);
        s.SetString("gone", "x");
        s.DeleteKey("gone");
        s.SetInt("retyped", 5);
        s.SetString("retyped", "5");
    }  // closing saves
    KeyValueStore s;
    ASSERT_EQ(s.Open(dir).status, StoreOpenStatus::Ok);
    EXPECT_EQ(s.size(), 7u);
    EXPECT_EQ(s.GetInt("min", 0), INT32_MIN);
    EXPECT_EQ(s.GetInt("max", 0), INT32_MAX);
    EXPECT_EQ(s.GetInt("neg", 0), -12);
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_EQ(s.GetString("text"), "K\xC3\xA4se \xF0\x9F\x8D\xAC");
    EXPECT_EQ(s.GetString("nul"), withNul);
    EXPECT_FALSE(s.HasKey("gone"));
    // A key holds one kind; the other getter gives its default.
    EXPECT_EQ(s.GetString("neg", "dflt"), "dflt");
    EXPECT_EQ(s.GetInt("text", 77), 77);
    EXPECT_EQ(s.GetString("retyped", ""), "5");
    EXPECT_EQ(s.GetInt("retyped", -1), -1);

    s.DeleteAll();
    EXPECT_EQ(s.size(), 0u);
    s.Close();
    ASSERT_TRUE(s.Open(dir).ok());
    EXPECT_EQ(s.size(), 0u);
}

TEST_F(KeyValueStoreTest, ReadsAndUnchangedWritesTouchNothingOnDisk) {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir).ok());
    // Missing keys: defaults, and nothing written.
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetString("missing", "d"), "d");
    s.DeleteKey("missing");
    s.DeleteAll();
    EXPECT_EQ(s.diskChanges(), 0);
    EXPECT_EQ(s.size(), 0u);

    s.SetInt("flag", 1);
    s.SetString("skin", "candy2");
    ASSERT_TRUE(s.Save());
    const auto walAfterSave = WalSize();  // the started-over log: its header and one page
    ASSERT_LT(walAfterSave, 8192u);
    const auto changes = s.diskChanges();
    const auto mtime = fs::last_write_time(file);

    for (int frame = 0; frame < 100; ++frame) {  // a screen rewriting its flags every frame
        s.SetInt("flag", 1);
        s.SetString("skin", "candy2");
    }
    EXPECT_EQ(s.diskChanges(), changes);
    EXPECT_EQ(WalSize(), walAfterSave);
    EXPECT_EQ(fs::last_write_time(file), mtime);

    s.SetInt("flag", 2);
    EXPECT_EQ(s.diskChanges(), changes + 1);
    EXPECT_GT(WalSize(), walAfterSave);
}

// A commit that starts the log over syncs the log's new header first. After a save the
// log has been started over already (by Save, by the store's thread after SaveSoon), so
// the next writes only append to it: the header (its checkpoint count and salts) stays.
TEST_F(KeyValueStoreTest, SavesStartTheLogOverSoTheNextWritesOnlyAppend) {
    auto header = [&] {  // empty while the log is
        std::string log = ReadAll(file + "-wal");
        return log.size() < 32 ? std::string() : log.substr(12, 12);
    };
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir).ok());
    for (int round = 0; round < 3; ++round) {
        const bool soon = round > 0;
        SCOPED_TRACE(soon ? "SaveSoon" : "Save");
        for (int32_t i = 0; i < 30; ++i) s.SetInt("k" + std::to_string(i), i + round);
        const std::string before = header();
        if (soon) {
            s.SaveSoon();
            ASSERT_TRUE(s.WaitForSave());
        } else {
            ASSERT_TRUE(s.Save());
        }
        const std::string rewound = header();
        EXPECT_NE(rewound, before);
        s.SetInt("k0", 100 + round);
        s.SetString("last", std::to_string(round));
        EXPECT_EQ(header(), rewound);
    }
    s.Close();
    ASSERT_TRUE(s.Open(dir).ok());
    EXPECT_EQ(s.GetInt("k0"), 102);
    EXPECT_EQ(s.GetInt("k29"), 31);
    EXPECT_EQ(s.GetString("last"), "2");
}

// SaveSoon folds the log into the database file on the store's thread while writes go
// on: after WaitForSave what lies on disk (the file and its log, as a crash would leave
// them) is sound and holds what was written before the request, and the writes made
// meanwhile are all there after a reopen. The file alone is not copied: a checkpoint
// that writes overtake may stop a frame short, and only the file with its log is whole.
TEST_F(KeyValueStoreTest, SaveSoonCheckpointsWhileWritesGoOn) {
    const std::string copy = dir + "/copy";
    fs::create_directory(copy);
    {
        KeyValueStore s;
        ASSERT_TRUE(s.Open(dir).ok());
        for (int32_t i = 0; i < 50; ++i) s.SetInt("before" + std::to_string(i), i);
        s.SaveSoon();
        for (int32_t i = 0; i < 200; ++i) s.SetInt("during" + std::to_string(i), i);  // while it runs
        ASSERT_TRUE(s.WaitForSave());
        fs::copy_file(file, copy + "/prefs.sqlite3");
        if (fs::exists(file + "-wal")) fs::copy_file(file + "-wal", copy + "/prefs.sqlite3-wal");

        s.SetString("after", "x");
        s.SaveSoon();
        s.SaveSoon();  // asked twice: one more checkpoint, no failure
        ASSERT_TRUE(s.WaitForSave());
    }
    EXPECT_FALSE(fs::exists(file + "-wal")) << "Close still folds the log in and removes it";
    {
        KeyValueStore fromFile;  // the disk image as it was right after the first checkpoint
        ASSERT_TRUE(fromFile.Open(copy).ok());
        for (int32_t i = 0; i < 50; ++i) ASSERT_EQ(fromFile.GetInt("before" + std::to_string(i), -1), i) << i;
    }
    KeyValueStore s;
    ASSERT_EQ(s.Open(dir).status, StoreOpenStatus::Ok);
    for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(s.GetInt("during" + std::to_string(i), -1), i) << i;
    EXPECT_EQ(s.GetString("after"), "x");
}

// The child writes key after key and reports each one; it is killed at an arbitrary
// moment, without Save. Everything it reported must be there, and the file must be sound.
// It asks for a save on the store's thread every 16 keys, so some kills land during a
// background checkpoint or the log's start-over after it.
TEST_F(KeyValueStoreTest, SurvivesTheProcessBeingKilledAtAnyMoment) {
    for (int acksBeforeKill : {1, 40, 300}) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFd[0]);
            KeyValueStore s;
            if (!s.Open(dir).ok()) _exit(3);
            for (int32_t i = 0;; ++i) {
                s.SetInt("k" + std::to_string(i), i * 3);
                s.SetString("last", std::to_string(i));
                if (i % 16 == 0) s.SaveSoon();
                if (write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        close(pipeFd[1]);
        int32_t acked = -1, got = 0;
        while (acked + 1 < acksBeforeKill && read(pipeFd[0], &got, sizeof got) == sizeof got) acked = got;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFd[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        ASSERT_EQ(acked + 1, acksBeforeKill);

        KeyValueStore s;
        StoreOpenResult r = s.Open(dir);
        ASSERT_EQ(r.status, StoreOpenStatus::Ok) << r.message;
        for (int32_t i = 0; i <= acked; ++i) ASSERT_EQ(s.GetInt("k" + std::to_string(i), -1), i * 3) << i;
        EXPECT_GE(std::stoi(s.GetString("last", "-1")), acked);
        s.DeleteAll();
    }
}

TEST_F(KeyValueStoreTest, BrokenFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& file);
    };
    const Case cases[] = {
        {"garbage", [](const std::string& f) { WriteAll(f, std::string(5000, '\x5a') + "not a database"); }},
        {"damaged page",
         [](const std::string& f) {
             // Overwrite the b-tree pages after the header page with a pattern.
             std::string junk(8192, '\0');
             for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37 + 11);
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(4096);
             io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            KeyValueStore s;
            ASSERT_TRUE(s.Open(dir).ok());
            for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
        }
        c.damage(file);
        const std::string damaged = ReadAll(file);

        LogCapture log;
        KeyValueStore s;
        StoreOpenResult r = s.Open(dir);
        ASSERT_EQ(r.status, StoreOpenStatus::Recovered) << r.message;
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), damaged);  // kept as it was
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
        EXPECT_TRUE(log.Contains(file + " ")) << log.Dump();
        EXPECT_TRUE(log.Contains(aside[0])) << log.Dump();
        EXPECT_NE(r.message.find(aside[0]), std::string::npos);

        EXPECT_EQ(s.size(), 0u);
        s.SetInt("fresh", 1);
        s.Close();
        ASSERT_EQ(s.Open(dir).status, StoreOpenStatus::Ok);
        EXPECT_EQ(s.GetInt("fresh", 0), 1);
        s.Close();
        for (auto& f : aside) fs::remove(f);
        fs::remove(file);
    }
}

TEST_F(KeyValueStoreTest, ADatabaseThatIsNotOursIsMovedAsideUntouched) {
    struct Case {
        const char* name;
        const char* sql;  // run on a file of ours (a store with one value)
    };
    const Case cases[] = {
        {"another program's tables", "DROP TABLE prefs; PRAGMA user_version=0; CREATE TABLE notes (x);"},
        {"our layout without the table", "DROP TABLE prefs;"},
        {"a prefs table of other columns", "DROP TABLE prefs; CREATE TABLE prefs (name, data, extra);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            KeyValueStore s;
            ASSERT_TRUE(s.Open(dir).ok());
            s.SetInt("level", 9);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = ReadAll(file);

        LogCapture log;
        KeyValueStore s;
        StoreOpenResult r = s.Open(dir);
        ASSERT_EQ(r.status, StoreOpenStatus::Recovered) << r.message;
        EXPECT_NE(r.message.find("not a save file of this game"), std::string::npos) << r.message;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), before);  // not written into
        EXPECT_EQ(s.size(), 0u);
        s.Close();
        for (auto& f : aside) fs::remove(f);
        fs::remove(file);
    }
}

TEST_F(KeyValueStoreTest, FileFromANewerVersionIsRefusedAndLeftInPlace) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.Open(dir).ok());
        s.SetInt("level", 9);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    KeyValueStore s;
    StoreOpenResult r = s.Open(dir);
    EXPECT_EQ(r.status, StoreOpenStatus::Failed);
    EXPECT_NE(r.message.find("newer version"), std::string::npos) << r.message;
    EXPECT_FALSE(s.isOpen());
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(KeyValueStoreTest, SecondCopyOnTheSameFolderIsRefused) {
    KeyValueStore first;
    ASSERT_TRUE(first.Open(dir).ok());
    first.SetInt("level", 3);

    KeyValueStore second;
    StoreOpenResult r = second.Open(dir);
    EXPECT_EQ(r.status, StoreOpenStatus::Locked);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(second.isOpen());
    EXPECT_NE(r.message.find("another copy of the game"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(dir), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(std::to_string(getpid())), std::string::npos) << r.message;

    first.SetInt("level", 4);  // the first copy is unaffected
    first.Close();
    ASSERT_EQ(second.Open(dir).status, StoreOpenStatus::Ok);
    EXPECT_EQ(second.GetInt("level", 0), 4);
}

}  // namespace
}  // namespace snip
