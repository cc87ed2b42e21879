// The common buttons: pause, play, replay, scene buttons and the rate button.
#include <sys/wait.h>

#include "framework/ButtonGotoScene.h"
#include "framework/ButtonPause.h"
#include "framework/ButtonPlay.h"
#include "framework/ButtonRate.h"
#include "framework/ButtonReplay.h"
#include "framework/SceneFixture.h"
#include "framework/YesNoDialog.h"

namespace snip {
namespace {

// Each test begins with "Level" loaded, and that load already counts: it is the single entry in
// loads that PlayDoesNothing expects.
class Buttons : public test::SceneFixture {
protected:
    void SetUp() override { ASSERT_TRUE(t.app.LoadSceneNow("Level")); }
    // Puts the button component on a new object in the current scene.
    template <class T>
    T* Make() {
        return t.scene().CreateObject("Button")->AddComponent<T>();
    }
};

TEST_F(Buttons, PauseShowsThePauseDialogAndStopsGameTime) {
    Make<ButtonPause>()->OnClick();
    EXPECT_TRUE(Showing(DialogType::Pause));
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(Buttons, PlayDoesNothing) {
    auto* b = Make<ButtonPlay>();
    EXPECT_EQ(b->gotoIndex, 1);
    b->OnClick();
    // A second of frames gives a delayed load or click sound time to show up before the checks.
    t.Seconds(1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(Buttons, ReplayReloadsAtOnceOrAfterYes) {
    struct Case {
        bool confirm, fader;
        int framesToReload;  // after the press (or the "yes"); a fade: 0.37 s is the 23rd frame
    };
    for (Case c : {Case{false, false, 1}, Case{false, true, 23}, Case{true, false, 1}}) {
        SCOPED_TRACE(::testing::Message() << "confirm " << c.confirm << " fader " << c.fader);
        // Drops the load made by SetUp or by the previous case, so that the checks below count
        // this case alone.
        loads.clear();
        played.clear();
        auto* b = Make<ButtonReplay>();
        b->showConfirmDialog = c.confirm;
        b->useScreenFader = c.fader;
        b->OnClick();
        EXPECT_EQ(clicks(), 1);
        if (c.confirm) {
            ASSERT_TRUE(Showing(DialogType::YesNo));
            t.Seconds(1);
            EXPECT_TRUE(loads.empty()) << "nothing happens before the answer";
            // The cast relies on the ASSERT above, which leaves the test if the current dialog is
            // not the yes/no one.
            static_cast<YesNoDialog*>(DialogController::instance->current())->OnYesClick();
        }
        // Stops one frame short of the reload, then takes the last step alone, which pins the
        // exact frame. With the fader that is 22 frames without a load and then the 23rd; without
        // it, 0 and then 1.
        t.Frames(c.framesToReload - 1);
        EXPECT_TRUE(loads.empty());
        t.Frames(1);
        EXPECT_EQ(loads, std::vector<std::string>{"Level"});
        t.Seconds(1);  // let a fade-in end
    }
    // One entry from SetUp and one from each of the three cases make 4.
    EXPECT_EQ(CUtils::GetNumofEnterScene("Level"), 4);
}

TEST_F(Buttons, GotoSceneButtonLoadsThenClicks) {
    auto* b = Make<ButtonGotoScene>();
    b->sceneIndex = 0;
    b->LoadScene();
    EXPECT_EQ(clicks(), 1);
    t.Frames(1);
    EXPECT_EQ(t.scene().name(), "Menu");
}

TEST_F(Buttons, RateOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // Stands in for the real opener: it records the address and reports success, so no browser
    // starts.
    t.app.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/rate?id=1&x=$(id);'a'", true},
        {"HTTP://example.com/", true},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        played.clear();
        Settings::Use({{"rateUrl", c.url}});
        LogCapture log;
        Make<ButtonRate>()->OnClick();
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(log.Count(LogLevel::Warning, "only http and https"), c.opens ? 0 : 1);
        // The click counts even when the address is refused.
        EXPECT_EQ(clicks(), 1);
        EXPECT_EQ(IsWebAddress(c.url), c.opens);
    }
}

TEST(ButtonRateOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("snip_opener_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "opener";
    auto out = dir / "args.txt";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // A shell would split this at the semicolon and run both touch commands, so either marker file
    // would show that the address had been interpreted and not just passed on.
    std::string url = "https://example.com/r?a=1&b=2;touch '" + (dir / "pwned").string() + "' $(touch " +
                      (dir / "pwned2").string() + ")";
    pid_t pid = SpawnUrlOpener(url, script.string());
    ASSERT_GT(pid, 0);
    int status = 0;
    // Waiting is needed before args.txt is read, as the script runs in its own process; it also
    // collects the child's exit status.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned2"));
    // A program that cannot be started is reported to the caller as -1, not as a child that fails
    // later.
    EXPECT_EQ(SpawnUrlOpener(url, (dir / "no-such-opener").string()), -1);
    LogCapture log;
    EXPECT_FALSE(OpenUrlWithDesktop("file:///etc/passwd"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "only http and https"), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace snip
