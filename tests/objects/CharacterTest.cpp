// The creature in level 1: the eating sequence after the candy's core reaches the
// mouth, the win two seconds later, and the sad reaction on a loss.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "objects/Character.h"
#include "rope/Candy.h"
#include "play/LevelFixture.h"

namespace snip {
namespace {

class CharacterTest : public test::LevelFixture {};

TEST_F(CharacterTest, EatsTheCandyAndWinsTwoSecondsLater) {
    Play(1);
    Ref<Character> creature = Character::instance;
    ASSERT_TRUE(creature);
    bool sawEating = false, candyGoneBeforeEatingEnds = false;
    double complete = -1;
    InputScript script = InputScript::Parse(Solution(1));
    for (int i = 0; i < 400 && Named("level_won").empty(); ++i) {
        script.Apply(t.app.nextInput(), Time::frameCount + 1 - levelStartFrame);
        t.app.RunFrame(1.0f / 60.0f);
        if (complete < 0 && controller().status == MainController::Status::Complete) {
            complete = Time::time;
            EXPECT_TRUE(MainController::winStatus);
            EXPECT_TRUE(creature->eating());
        }
        if (complete >= 0 && creature->eating()) {
            sawEating = true;
            if (!GameObject::FindWithTag("Candy")) candyGoneBeforeEatingEnds = true;
        }
        if (complete >= 0 && Time::time < complete + 0.37) {
            EXPECT_TRUE(creature->eating()) << Time::time - complete;
        }
        if (complete >= 0 && Time::time > complete + 0.43) {
            EXPECT_FALSE(creature->eating());
        }
    }
    ASSERT_GE(complete, 0);
    EXPECT_TRUE(sawEating);
    EXPECT_TRUE(candyGoneBeforeEatingEnds);  // destroyed at 0.12 s
    ASSERT_EQ(Named("level_won").size(), 1u);
    EXPECT_NEAR(TimeOf("level_won") - complete, Character::kWinDelay, 1.5 / 60);
    EXPECT_EQ(Named("level_won")[0]["stars"], 3);
}

// A hazard that breaks the candy while it is drawn into the mouth leaves the meal
// standing: no error from the swallow, the win still comes.
TEST_F(CharacterTest, ACandyBrokenOnItsWayInStillWins) {
    Play(1);
    InputScript script = InputScript::Parse(Solution(1));
    LogCapture log;
    bool broke = false;
    for (int i = 0; i < 400 && Named("level_won").empty(); ++i) {
        script.Apply(t.app.nextInput(), Time::frameCount + 1 - levelStartFrame);
        t.app.RunFrame(1.0f / 60.0f);
        if (!broke && controller().status == MainController::Status::Complete) {
            GameObject* g = GameObject::FindWithTag("Candy");
            ASSERT_TRUE(g);
            g->GetComponent<Candy>()->Destroy();
            broke = true;
        }
    }
    EXPECT_TRUE(broke);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    EXPECT_EQ(Named("level_won").size(), 1u);
    EXPECT_TRUE(Named("level_lost").empty());
}

TEST_F(CharacterTest, LooksSadOnceWhenTheLevelIsLost) {
    Play(1);
    auto* anim = Character::instance->GetComponent<Animator>();
    controller().CheckGameOver();
    EXPECT_TRUE(MainController::characterDie);
    t.Frames(2);
    EXPECT_TRUE(anim->IsInState("Sad"));
    Character::instance->LostCandy();  // already sad: nothing changes
    t.Frames(1);
    EXPECT_TRUE(anim->IsInState("Sad"));
}

}  // namespace
}  // namespace snip
