// A level played twice in one process plays the same both times: nothing of the
// first visit (a mutable static, a singleton, a cache) changes the second. The event
// logs are compared line by line, times counted from each visit's load.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/HouseInterstitial.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "play/LevelFixture.h"

namespace snip {
namespace {

using Mode = LevelRun::Mode;

class SecondVisitTest : public test::LevelFixture {
protected:
    // One visit's events, times from its load in whole frames (float time grows inexact).
    std::vector<std::string> Visit(int level, Mode mode) {
        events.clear();
        // The first visit's win asks for an interstitial, which would show as the next
        // screen opens: carried on purpose, and not part of the play compared here.
        if (HouseInterstitial::instance) HouseInterstitial::instance->Dismiss();
        Random::Seed(7);  // as --seed does for a run: the stars' bobbing starts at random
        Play(level, mode);
        // The advert a win asks for belongs to the advertising layer and shows on the next
        // screen, over the next visit: kept out of this comparison of the level's play.
        if (auto* ads = HouseInterstitial::instance.get()) ads->SetEnabled(false);
        const double start = Time::time;
        PlayScript(Solution(level), 540);
        std::vector<std::string> log;
        for (auto e : events) {
            e["t"] = std::lround((e["t"].get<double>() - start) * 60.0);
            log.push_back(e.dump());
        }
        return log;
    }
};

TEST_F(SecondVisitTest, PlayingALevelAgainGivesTheSameEvents) {
    LogCapture log;
    for (auto mode : {Mode::Normal, Mode::Time}) {
        for (int level : {4, 2}) {
            SCOPED_TRACE(testing::Message() << "level " << level << (mode == Mode::Time ? " time" : " normal"));
            auto first = Visit(level, mode);
            auto second = Visit(level, mode);
            ASSERT_FALSE(first.empty());
            for (size_t i = 0; i < std::min(first.size(), second.size()); ++i)
                ASSERT_EQ(first[i], second[i]) << "event " << i;
            EXPECT_EQ(first.size(), second.size());
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
}  // namespace snip

