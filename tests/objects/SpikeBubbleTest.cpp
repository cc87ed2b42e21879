// Spikes and bubbles in small fixture levels: an empty bubble that a gliding spike
// runs into bursts alone, and a bubble carrying the candy into a spike bursts,
// then the candy goes with it in the same contact and the level is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioBackend.h"
#include "objects/Bubble.h"
#include "objects/ObjectLevelFixture.h"
#include "rope/Candy.h"

namespace snip {
namespace {

class SpikeBubbleTest : public test::ObjectLevelFixture {};

// A spike glides up from (1.5, -1.5) through a waiting bubble at (1.5, 0) at 0.7 units/s: the
// ball (0.2) meets the bubble's core after about a second. The candy hangs on its rope elsewhere.
TEST_F(SpikeBubbleTest, AnEmptyBubbleOnASpikeBurstsAlone) {
    PlayLevel(R"({"level": 1, "creature": [0, -3.4], "candy": [-1, 1.4], "ropes": [{"anchor": [-1, 3.6]}],
        "stars": [[0, 0], [0, -1], [0, -2]],
        "objects": [{"template": "Bubble", "name": "Bubble", "position": [1.5, 0]},
                    {"template": "SpikeLine", "name": "Lift", "position": [1.5, -1.5],
                     "overrides": {"A": {"transform": {"position": [0, 0]}}, "B": {"transform": {"position": [0, 2]}},
                                   "Spike": {"transform": {"position": [0, 0]}}}}]})");
    Ref<Bubble> bubble = TheBubble();
    ASSERT_TRUE(bubble);
    RunUntil(0.6f);
    EXPECT_TRUE(bubble) << "not before the spike arrives";
    while (bubble && LevelTime() < 3) t.Frames(1);
    EXPECT_FALSE(bubble);
    EXPECT_GT(LevelTime(), 0.8f);
    EXPECT_EQ(Plays("bubble_break"), 1);
    EXPECT_EQ(Plays("spike_hit"), 1);
    RunUntil(3);
    Candy* candy = TheCandy();
    ASSERT_TRUE(candy) << "the candy is left alone";
    EXPECT_FALSE(candy->isDestroyed);
    EXPECT_EQ(Plays("candy_break"), 0);
    EXPECT_TRUE(Named("level_lost").empty());
    EXPECT_EQ(controller().status, MainController::Status::Playing);
}

// No ropes: the candy drops into the bubble at once and rises at about 2 units/s into a bar at
// (0, 2.2). The bubble's core reaches it first: the bubble bursts, then the candy breaks, in the
// same contact.
TEST_F(SpikeBubbleTest, ACarriedBubbleOnASpikeBurstsThenTheCandyGoes) {
    PlayLevel(R"({"level": 1, "creature": [2, -3.4], "candy": [0, 0.6], "ropes": [],
        "stars": [[-2, 0], [-2, -1], [-2, -2]],
        "objects": [{"template": "Bubble", "name": "Bubble", "position": [0, 0]},
                    {"template": "Spikes", "name": "Ceiling", "position": [0, 2.2], "scale": [1.5, 1]}]})");
    Ref<Bubble> bubble = TheBubble();
    Ref<Candy> candy = TheCandy();
    RunUntil(0.4f);
    ASSERT_TRUE(bubble && bubble->isFlying);
    float lastY = CandyHeightWhenItGoes(3);
    EXPECT_FALSE(candy);
    // The bar's lower edge is at 2.1: the bubble's core (0.36) touches it with the candy at about
    // 1.74, the candy's own core (0.12) would only at 1.98.
    EXPECT_LT(lastY, 1.9f) << "broken through its bubble, before its own core arrived";
    EXPECT_FALSE(bubble);
    std::vector<std::string> clips = Clips();
    auto pop = std::find(clips.begin(), clips.end(), "bubble_break");
    auto burst = std::find(clips.begin(), clips.end(), "candy_break");
    ASSERT_NE(pop, clips.end());
    ASSERT_NE(burst, clips.end());
    EXPECT_LT(pop - clips.begin(), burst - clips.begin()) << "the bubble first, then the candy";
    EXPECT_EQ(Plays("spike_hit"), 1) << "one hit for the pair";
    EXPECT_EQ(Plays("candy_break"), 1);
    RunUntil(3.5f);
    EXPECT_EQ(Named("level_lost").size(), 1u);
}

}  // namespace
}  // namespace snip
