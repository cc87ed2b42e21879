// The house interstitial: a request waits while a dialog shows, the panel shows one of
// its two variants, can be closed only after its delay, and a second request inside the
// interval is dropped; the advertising layer takes the request flag up every frame.
#include "ads/HouseInterstitial.h"

#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "engine/data/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "framework/CPlayerPrefs.h"
#include "framework/DialogController.h"
#include "support/TestApp.h"

namespace snip {
namespace {

class HouseInterstitialTest : public ::testing::Test {
protected:
    HouseInterstitialTest() {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::useRijndael(true);
        LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data");
        t.scene().Instantiate(*TemplateLibrary::Get("DialogController"));
        GameObject* g = t.scene().CreateObject("Ads");
        ads = g->AddComponent<HouseInterstitial>();
        g->AddComponent<AdsController>();
        t.Frames(1);
    }
    ~HouseInterstitialTest() override { AdsController::showInter = false; }
    GameObject* Panel() { return t.scene().Find("HouseInterstitial"); }

    test::TestApp t;
    LogCapture log;
    HouseInterstitial* ads = nullptr;
};

TEST_F(HouseInterstitialTest, WaitsForTheDialogsShowsOneVariantAndClosesOnlyAfterItsDelay) {
    EXPECT_EQ(log.Count(LogLevel::Info, "Advertising units:"), 1) << "the identifiers are read once at start";
    ASSERT_TRUE(ads->panelTemplate) << "the panel's template is held from the start (its labels are made ahead)";
    EXPECT_EQ(ads->panelTemplate->name(), HouseInterstitial::kDefaultTemplate);
    DialogController::instance->ShowDialog(DialogType::QuitGame, DialogShow::REPLACE_CURRENT);
    AdsController::showInter = true;
    t.Frames(2);
    EXPECT_FALSE(AdsController::showInter) << "taken up at once";
    EXPECT_TRUE(ads->pending());
    EXPECT_FALSE(ads->showing()) << "never over a dialog";
    DialogController::instance->current()->DoClose();
    t.Frames(2);
    ASSERT_TRUE(ads->showing());
    EXPECT_EQ(ads->shown, 1);
    GameObject* panel = Panel();
    ASSERT_NE(panel, nullptr);
    int variants = 0;
    for (const char* v : {"Skins", "Time"})
        for (Transform* c : panel->transform()->children())
            if (c->gameObject()->name() == v && c->gameObject()->activeSelf()) ++variants;
    EXPECT_EQ(variants, 1);

    ads->Close();
    t.Frames(1);
    EXPECT_TRUE(ads->showing()) << "not before the close delay";
    t.Seconds(1.0f);
    ads->Close();
    t.Frames(1);
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(Panel(), nullptr);

    // Another request within the interval is dropped; after it, one shows again.
    AdsController::showInter = true;
    t.Frames(2);
    EXPECT_FALSE(ads->pending());
    EXPECT_EQ(log.Count(LogLevel::Info, "House interstitial skipped: one was shown less than 180 s ago"), 1)
        << log.Dump();
    ads->minInterval = 1e30f;  // any interval a template holds is logged as it stands
    AdsController::showInter = true;
    t.Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Info, "less than 1e+30 s ago"), 1) << log.Dump();
    ads->minInterval = 2.0f;
    t.Seconds(1.0f);
    AdsController::showInter = true;
    t.Frames(2);
    EXPECT_TRUE(ads->showing());
    EXPECT_EQ(ads->shown, 2);
}

}  // namespace
}  // namespace snip
