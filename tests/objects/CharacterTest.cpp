// The creature in level 1: the eating sequence after the candy's core reaches the
// mouth, the win two seconds later, and the sad reaction on a loss.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "objects/Character.h"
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
