// The creature skin chosen in the store is the only one shown in a level.
#include <gtest/gtest.h>

#include "play/LevelFixture.h"
#include "play/LevelManagement.h"

namespace snip {
namespace {

class LevelManagementTest : public test::LevelFixture {};

TEST_F(LevelManagementTest, ShowsOnlyTheChosenCreature) {
    struct Case {
        std::vector<int> chosen;  // keys "selectedCharK" that read 1
        int shown;                // 0: all five stay
    };
    const Case cases[] = {{{5}, 5}, {{2, 4}, 2}, {{}, 0}};
    for (const auto& c : cases) {
        PlayerPrefs::OpenInMemory();
        for (int k : c.chosen) PlayerPrefs::SetInt("selectedChar" + std::to_string(k), 1);
        Play(1);
        t.Frames(1);
        auto* levels = GameObject::Find("Game Controller")->GetComponent<LevelManagement>();
        Ref<GameObject> skins[] = {levels->char01, levels->char02, levels->char03, levels->char04, levels->char05};
        for (int k = 1; k <= 5; ++k) {
            ASSERT_TRUE(skins[k - 1]) << k;
            EXPECT_EQ(skins[k - 1]->activeSelf(), c.shown == 0 || c.shown == k) << "skin " << k;
        }
    }
}

}  // namespace
}  // namespace snip
