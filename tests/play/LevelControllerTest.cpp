// The per-mode progress records: what a fresh store reads (and that reading writes
// nothing), round trips of every record in each mode, the key names, the best stars
// that never go down, and the two modes kept apart.
#include <gtest/gtest.h>

#include <functional>

#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "play/LevelController.h"
#include "play/PrefKeys.h"

namespace snip {
namespace {

using LC = LevelController;

// Gives a test an empty in-memory store and default CPlayerPrefs settings, so key counts and
// defaults do not depend on what ran before.
class LevelControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::Configure(PrefsSettings{});
    }
    // The store is global to the process, so it is emptied again for tests that follow in the same
    // run.
    void TearDown() override { PlayerPrefs::OpenInMemory(); }
};

/// One mode's operations, so that both modes run through the same cases.
struct ModeCalls {
    const char* name;
    std::function<int()> getCurrent, getUnlock, getTotal;
    std::function<void(int)> setCurrent, setUnlock, setTotal;
    // Both take the level first; the second argument is the default for getStar and the new star
    // count for setStar.
    std::function<int(int, int)> getStar;
    std::function<void(int, int)> setStar;
    // The prefix runs right up to the level number. Only the normal one ends in an underscore, so
    // level 12 gives "num_star_level_12" and "num_star_level_time12".
    const char *currentKey, *unlockKey, *totalKey, *starPrefix;
};

// The values follow the field order of ModeCalls. Several neighbours share a type, so two swapped
// functions would still compile and only fail in the tests.
const ModeCalls kModes[] = {
    {"normal", LC::GetCurrentLevel, LC::GetUnlockLevel, LC::GetTotalStar, LC::SetCurrentLevel, LC::SetUnlockLevel,
     LC::SetTotalStar, LC::GetNumStar, LC::SetNumStar, "current_level", "unlocked_level", "total_star",
     "num_star_level_"},
    {"time", LC::GetCurrentLevelTime, LC::GetUnlockLevelTime, LC::GetTotalStarTime, LC::SetCurrentLevelTime,
     LC::SetUnlockLevelTime, LC::SetTotalStarTime, LC::GetNumStarTime, LC::SetNumStarTime, "current_level_time",
     "unlocked_level_time", "total_star_time", "num_star_level_time"},
};

TEST_F(LevelControllerTest, FreshStoreReadsTheDefaultsAndWritesNothing) {
    for (const ModeCalls& m : kModes) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.getCurrent(), 1);
        EXPECT_EQ(m.getUnlock(), 1);
        EXPECT_EQ(m.getTotal(), 0);
        for (int level : {1, 4, 100}) EXPECT_EQ(m.getStar(level, 0), 0);
        EXPECT_EQ(m.getStar(4, 2), 2) << "the caller's default for a level never won";
    }
    // Counted after both modes have read everything, so a getter that saved its default would be
    // caught here.
    EXPECT_EQ(PlayerPrefs::store().size(), 0u);
}

TEST_F(LevelControllerTest, EachRecordRoundTripsUnderItsOwnKey) {
    EXPECT_STREQ(PrefKeys::CURRENT_LEVEL, "current_level");
    EXPECT_STREQ(PrefKeys::CURRENT_LEVEL_TIME, "current_level_time");
    for (const ModeCalls& m : kModes) {
        SCOPED_TRACE(m.name);
        // Emptied for each mode, so that the four keys counted at the end belong to this mode
        // alone.
        PlayerPrefs::OpenInMemory();
        m.setCurrent(37);
        m.setUnlock(101);  // after winning the last level: one more than there are
        m.setTotal(-5);    // stored as given, no range
        m.setStar(12, 3);
        EXPECT_EQ(m.getCurrent(), 37);
        EXPECT_EQ(m.getUnlock(), 101);
        EXPECT_EQ(m.getTotal(), -5);
        EXPECT_EQ(m.getStar(12, 0), 3);
        // Through the scrambled store, under the exact keys.
        EXPECT_EQ(CPlayerPrefs::GetInt(m.currentKey, 0), 37);
        EXPECT_EQ(CPlayerPrefs::GetInt(m.unlockKey, 0), 101);
        EXPECT_EQ(CPlayerPrefs::GetInt(m.totalKey, 0), -5);
        EXPECT_EQ(CPlayerPrefs::GetInt(std::string(m.starPrefix) + "12", 0), 3);
        EXPECT_NE(PlayerPrefs::GetString(m.currentKey), "37") << "enciphered, not plain";
        // One key for each of the four setters, with no extra bookkeeping entry beside them.
        EXPECT_EQ(PlayerPrefs::store().size(), 4u);
    }
}

TEST_F(LevelControllerTest, BestStarsNeverGoDown) {
    struct Case {
        int stored, value, expected;
    };
    for (const ModeCalls& m : kModes) {
        // Lower, higher and equal values, then a stored -1, which 0 must replace because it is a
        // real value below 0.
        for (Case c : {Case{3, 2, 3}, Case{1, 2, 2}, Case{2, 2, 2}, Case{-1, 0, 0}}) {
            SCOPED_TRACE(testing::Message() << m.name << ": best " << c.stored << ", set " << c.value);
            // Written past the star setter, which would refuse to go down from the 3 of the first
            // case to the 1 of the second.
            CPlayerPrefs::SetInt(std::string(m.starPrefix) + "7", c.stored);
            m.setStar(7, c.value);
            EXPECT_EQ(m.getStar(7, 0), c.expected);
        }
        PlayerPrefs::OpenInMemory();
        m.setStar(9, 0);
        EXPECT_TRUE(CPlayerPrefs::HasKey(std::string(m.starPrefix) + "9")) << "an absent best reads 0 and is stored";
        // The default of 5 is not returned, because the 0 stored above now counts as a record.
        EXPECT_EQ(m.getStar(9, 5), 0);
    }
}

TEST_F(LevelControllerTest, TheModesNeverShareAValue) {
    LC::SetCurrentLevel(5);
    LC::SetUnlockLevel(6);
    LC::SetTotalStar(14);
    LC::SetNumStar(12, 2);
    EXPECT_EQ(LC::GetCurrentLevelTime(), 1);
    EXPECT_EQ(LC::GetUnlockLevelTime(), 1);
    EXPECT_EQ(LC::GetTotalStarTime(), 0);
    EXPECT_EQ(LC::GetNumStarTime(12, 0), 0);
    // Now the other direction: level 12 has a record in both modes with different values, and
    // level 1 has one in time mode only.
    LC::SetNumStarTime(12, 1);
    LC::SetNumStarTime(1, 3);
    EXPECT_EQ(LC::GetNumStar(12, 0), 2);
    EXPECT_EQ(LC::GetNumStar(1, 0), 0);
    EXPECT_EQ(LC::NumStarKey(12), "num_star_level_12");
    EXPECT_EQ(LC::NumStarKeyTime(12), "num_star_level_time12");
    EXPECT_TRUE(PlayerPrefs::HasKey("num_star_level_time12"));
    EXPECT_FALSE(PlayerPrefs::HasKey("num_star_level_time_12"));
}

}  // namespace
}  // namespace snip
