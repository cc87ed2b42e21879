// Damaged saved data, headless: a save file that is not a database is moved aside with
// an error line that the run prints and counts; stored values that do not decipher are
// reported once each, read as their defaults and kept aside, and the level is still won
// and recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/KeyValueStore.h"
#include "framework/CPlayerPrefs.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Errors(const test::ProgramRun& run) {
    std::vector<std::string> out;
    for (auto& e : run.Named("log"))
        if (e["level"] == "error") out.push_back(e["message"]);
    return out;
}

TEST(SavedData, ADamagedSaveFileIsReportedAndCountedInTheHeadlessRun) {
    std::string dir = test::FreshDir("saved_damaged");
    std::ofstream(dir + "/prefs.sqlite3") << std::string(4096, 'x');
    auto run = test::RunProgram({"--headless", "--frames", "5", "--scene", "First", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto errors = Errors(run);
    ASSERT_EQ(errors.size(), 1u) << run.out;
    EXPECT_NE(errors[0].find("was unreadable"), std::string::npos) << errors[0];
    EXPECT_EQ(run.Summary()["errors"], 1) << run.out;
    int aside = 0;
    for (auto& f : fs::directory_iterator(dir)) aside += f.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

TEST(SavedData, ValuesThatDoNotDecipherReadAsDefaultsAndTheWinIsRecorded) {
    std::string dir = test::FreshDir("saved_undecipherable");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(dir).ok());
        store.SetString("unlocked_level", "bm90IG91cnM=");  // Base64, but no cipher text of ours
        store.SetString("total_star", "edited by hand");
    }
    auto run = test::RunProgram({"--headless", "--level", "1", "--mode", "normal", "--input",
                                 std::string(SNIP_SOURCE_DIR) + "/data/solutions/001.txt", "--frames", "600",
                                 "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto won = run.Named("level_won");
    ASSERT_EQ(won.size(), 1u) << run.out;
    EXPECT_EQ(won[0]["stars"], 3);
    // One line per key, though the level reads "unlocked_level" every frame.
    auto errors = Errors(run);
    ASSERT_EQ(errors.size(), 2u) << run.out;
    int unlocked = 0, total = 0;
    for (auto& e : errors) {
        unlocked += e.find("\"unlocked_level\"") != std::string::npos;
        total += e.find("\"total_star\"") != std::string::npos;
    }
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(total, 1);
    auto summary = run.Summary();
    EXPECT_EQ(summary["errors"], 2);
    EXPECT_EQ(summary["unlocked_level"], 2);
    EXPECT_EQ(summary["total_stars"], 3);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir).ok());
    const std::string aside = CPlayerPrefs::kUnreadablePrefix;
    EXPECT_EQ(store.GetString(aside + "unlocked_level"), "bm90IG91cnM=");
    EXPECT_EQ(store.GetString(aside + "total_star"), "edited by hand");
}

}  // namespace
}  // namespace snip
