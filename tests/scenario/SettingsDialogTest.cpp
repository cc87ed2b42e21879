// The settings dialog on the home screen, played with taps in 1080 x 1920 design
// pixels: the cog opens it, its switches store the music and sound settings at
// once, the rate button opens the rating page, and OK (or the back key) closes it.
#include <gtest/gtest.h>

#include "engine/app/InputScript.h"
#include "framework/DialogController.h"
#include "framework/Music.h"
#include "framework/Sound.h"
#include "play/SelectLevelFixture.h"

namespace snip {
namespace {

class SettingsDialogTest : public test::MenuFixture {
protected:
    void Play(const std::string& script, int frames) {
        InputScript s = InputScript::Parse("coords screen\n" + script);
        const int start = Time::frameCount;
        for (int i = 0; i < frames; ++i) {
            s.Apply(t.app.nextInput(), Time::frameCount + 1 - start);
            t.app.RunFrame(1.0f / 60.0f);
        }
    }
    int Shown(const std::string& type) const {
        int n = 0;
        for (auto& e : events) n += e["event"] == "dialog_shown" && e["type"] == type;
        return n;
    }
};

TEST_F(SettingsDialogTest, TheCogOpensItsSwitchesStoreAtOnceAndOkCloses) {
    std::vector<std::string> opened;
    t.app.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Open("Home");
    ASSERT_TRUE(Music::IsEnabled());
    ASSERT_TRUE(Sound::IsEnabled());
    // Cog; music off; sound off; rate; OK.
    Play("at 0.3 tap 980 100\nat 0.8 tap 380 810\nat 1.2 tap 700 810\nat 1.6 tap 540 1110\nat 2.0 tap 540 1310\n", 180);
    EXPECT_EQ(Shown("Settings"), 1);
    EXPECT_FALSE(Music::IsEnabled());
    EXPECT_FALSE(Sound::IsEnabled());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/snipsnack/rate"});
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    int closed = 0;
    for (auto& e : events) closed += e["event"] == "dialog_closed" && e["type"] == "Settings";
    EXPECT_EQ(closed, 1);

    // Again: it shows the stored settings, and the back key closes it.
    Play("at 0.3 tap 980 100\nat 0.8 tap 380 810\nat 1.2 key escape\n", 120);
    EXPECT_EQ(Shown("Settings"), 2);
    EXPECT_TRUE(Music::IsEnabled());  // flipped back on
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
}

}  // namespace
}  // namespace snip
