// The cross-promotion layer: parsing promote.txt, the picture cache (digest names,
// size caps, pruning), promotions offered only with a cached picture, the stored list
// read again at start, and the quit question's promotion dialog opening the store page.
#include "promo/PromoteController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/data/Codec.h"
#include "engine/app/Paths.h"
#include "engine/data/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "framework/CPlayerPrefs.h"
#include "framework/DialogController.h"
#include "framework/QuitGame.h"
#include "framework/Settings.h"
#include "promo/PromoteQuitDialog.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestApp.h"

namespace snip {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;
using test::LoopbackReply;
using test::LoopbackRequest;

// Follows promotions from JSON text to the quit dialog, with a loopback server as the picture
// host. ApplyPromotion stores the text, parses it and starts the downloads; Settle runs frames
// until they end; GetPromote then offers the first entry of a type whose picture is cached. The
// stored text and the cache folder outlive a controller, which the restart case relies on. kPng is
// just a PNG signature followed by filler, which is enough for the cache to keep it.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";

TEST(PromoteParse, MembersAnyCaseMissingOnesZero) {
    auto list = PromoteController::Parse(R"({"Promotes": [
        {"TYPE": 1, "Package": "com.a", "FEATUREURL": "https://x/a.png", "featurewidth": 640,
         "featureHeight": 360.0, "Message": "Hi", "rewardtype": 2, "RewardValue": 50},
        {"package": 7, "type": "0", "message": null},
        "not a record"]})");
    // The bare string in the array is skipped, while the record with mistyped members still
    // counts.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].type, PromoteType::Interstitial);
    EXPECT_EQ(list[0].package, "com.a");
    EXPECT_EQ(list[0].featureUrl, "https://x/a.png");
    EXPECT_EQ(list[0].featureWidth, 640);
    // A whole number written as 360.0 is accepted for an integer member.
    EXPECT_EQ(list[0].featureHeight, 360);
    EXPECT_EQ(list[0].message, "Hi");
    EXPECT_EQ(list[0].rewardType, 2);
    EXPECT_EQ(list[0].rewardValue, 50);
    EXPECT_EQ(list[1].type, PromoteType::QuitGame);  // mistyped members read as zero
    EXPECT_EQ(list[1].package, "");
    EXPECT_EQ(list[1].message, "");
    // A missing list means no promotions, but a list of the wrong type, a root that is not an
    // object or text that does not parse is an error.
    EXPECT_TRUE(PromoteController::Parse("{}").empty());
    for (const char* broken : {"", "{", "[1]", R"({"promotes": 3})"})
        EXPECT_THROW(PromoteController::Parse(broken), std::runtime_error) << broken;
}

class PromoteCache : public ::testing::Test {
protected:
    PromoteCache() {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::useRijndael(true);
        // The process id keeps test processes that run at the same time out of each other's cache;
        // the removal below clears what an earlier process with the same id left.
        dir_ = fs::temp_directory_path() / ("snip_promo_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Paths::saveDir is global, so the old value is kept here for the destructor to put back.
        savedDir_ = Paths::saveDir;
        Paths::saveDir = dir_.string();
        Settings::Use({{"promo", {{"storeUrl", "https://store.example/app/{package}"}}}});
    }
    // This body runs before the members are destroyed, so the app and the server still exist while
    // the folder is removed.
    ~PromoteCache() override {
        Paths::saveDir = savedDir_;
        Settings::Reset();
        fs::remove_all(dir_);
    }
    // The path doubles as the entry's identity: "/b.png" gives the package "com.example/b.png", by
    // which a case can tell which entry was offered.
    std::string List(const std::vector<std::pair<int, std::string>>& items) {
        nlohmann::json list = nlohmann::json::array();
        for (auto& [type, path] : items)
            list.push_back({{"type", type}, {"package", "com.example" + path}, {"featureUrl", server.Url(path)},
                            {"featureWidth", 600}, {"featureHeight", 300}, {"message", "Play " + path}});
        return nlohmann::json{{"promotes", list}}.dump();
    }
    // Sleeps briefly to give the transfers time, then runs a frame so the controller can take in
    // the results. After ten seconds it returns without failing, so a stuck download shows up in
    // the checks that follow.
    void Settle(PromoteController& c) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (c.downloadsInFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            t.Frames(1);
        }
    }
    std::vector<std::string> CacheFiles() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(PromoteController::CacheFolder())) out.push_back(e.path().filename());
        // Directory iteration has no fixed order, so the names are sorted to make the result
        // repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TestApp t;
    LogCapture log;
    // The huge picture has a valid signature and 2 MiB of filler (2 << 20 = 2,097,152 bytes), so
    // its size is the reason to refuse it. The page answers 200, so its status alone cannot rule
    // it out.
    LoopbackHttpServer server{[](const LoopbackRequest& r, LoopbackReply& out) {
        if (r.path == "/a.png" || r.path == "/b.png") out.Send(200, kPng, "image/png");
        else if (r.path == "/huge.png") out.Send(200, kPng + std::string(2 << 20, 'x'), "image/png");
        else if (r.path == "/page.png") out.Send(200, "<html>not a picture</html>", "text/html");
        else out.Send(404, "");
    }};
    fs::path dir_;
    std::string savedDir_;
};

TEST_F(PromoteCache, OnlyPromotionsWithACachedPictureAreOffered) {
    auto* c = t.scene().CreateObject("Promo")->AddComponent<PromoteController>();
    EXPECT_EQ(PromoteController::GetPromote(PromoteType::QuitGame), nullptr);
    // The three entries that fail stand before "/b.png" among the quit-time ones, so offering b
    // proves that entries without a picture are passed over.
    std::string text = List({{1, "/a.png"}, {0, "/huge.png"}, {0, "/page.png"}, {0, "/missing.png"}, {0, "/b.png"}});
    c->ApplyPromotion(text);
    EXPECT_EQ(CPlayerPrefs::GetString("promotes"), text);
    EXPECT_EQ(c->promotes.size(), 5u);
    EXPECT_EQ(PromoteController::GetPromote(PromoteType::QuitGame), nullptr) << "nothing cached yet";
    Settle(*c);
    const Promote* quit = PromoteController::GetPromote(PromoteType::QuitGame);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->package, "com.example/b.png") << "the first quit-time promotion whose picture is cached";
    ASSERT_NE(PromoteController::GetPromote(PromoteType::Interstitial), nullptr);
    // Two pictures kept, named by a digest of the address: 64 hex digits and the kind.
    auto files = CacheFiles();
    // Both pictures have the same bytes, so two files also show that the name depends on the
    // address and not on the content.
    ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(files) << log.Dump();
    for (const std::string& f : files) {
        EXPECT_EQ(f.size(), 64u + 4u) << f;
        EXPECT_TRUE(f.ends_with(".png")) << f;
        EXPECT_EQ(f.find("127.0.0.1"), std::string::npos);
    }
    // Each refused picture is reported exactly once, under the reason that fits it.
    EXPECT_EQ(log.Count(LogLevel::Warning, "larger than"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning, "neither PNG nor JPEG"), 1) << log.Dump();
    // Matched by the picture's name: the loopback port in every address may itself contain "404".
    EXPECT_EQ(log.Count(LogLevel::Warning, "not fetched (HTTP 404 Not Found)"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning, "/missing.png"), 1) << log.Dump();

    // A new list without "/a.png": its picture leaves the cache.
    c->ApplyPromotion(List({{0, "/b.png"}}));
    Settle(*c);
    EXPECT_EQ(CacheFiles().size(), 1u);
    // The new list has no entry of type 1, so nothing is left to offer as an interstitial.
    EXPECT_EQ(PromoteController::GetPromote(PromoteType::Interstitial), nullptr);

    // A broken list is stored, throws, and leaves the list in use as it was.
    EXPECT_THROW(c->ApplyPromotion("{broken"), std::runtime_error);
    // The text is stored before it is parsed, so after a failure the stored list and the list in
    // use differ until a good one arrives.
    EXPECT_EQ(CPlayerPrefs::GetString("promotes"), "{broken");
    EXPECT_NE(PromoteController::GetPromote(PromoteType::QuitGame), nullptr);
}

TEST_F(PromoteCache, TheStoredListServesTheNextStartOffline) {
    auto* c = t.scene().CreateObject("Promo")->AddComponent<PromoteController>();
    c->ApplyPromotion(List({{0, "/a.png"}}));
    Settle(*c);
    // Destroying the controller and adding another stands in for a restart: the preferences and
    // the cache folder stay as they were.
    DestroyImmediate(c->gameObject());
    int asked = server.requests();
    auto* again = t.scene().CreateObject("Promo again")->AddComponent<PromoteController>();
    // No frame has run since the component was added, so the stored list must be read while the
    // controller is being set up.
    ASSERT_NE(PromoteController::GetPromote(PromoteType::QuitGame), nullptr);
    EXPECT_EQ(again->downloadsInFlight(), 0) << "a cached picture is not fetched again";
    EXPECT_EQ(server.requests(), asked);
    DestroyImmediate(again->gameObject());

    // Writes the text directly, since ApplyPromotion would throw on it. At start the same broken
    // text only logs a warning and leaves nothing to offer.
    CPlayerPrefs::SetString("promotes", "{broken");
    t.scene().CreateObject("Promo broken")->AddComponent<PromoteController>();
    EXPECT_EQ(PromoteController::GetPromote(PromoteType::QuitGame), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "the stored list is ignored"), 1) << log.Dump();
}

TEST_F(PromoteCache, TheQuitQuestionShowsThePromotionAndOpensItsStorePage) {
    LoadContent(t.app, std::string(SNIP_SOURCE_DIR) + "/data");
    auto* c = t.scene().CreateObject("Promo")->AddComponent<PromoteController>();
    c->ApplyPromotion(List({{0, "/a.png"}}));
    // The picture has to be cached before the quit question is asked, because only then does
    // GetPromote have an entry to show.
    Settle(*c);
    std::vector<std::string> opened;
    // Records the address instead of opening it, and returns true to report success.
    t.app.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    t.scene().Instantiate(*TemplateLibrary::Get("DialogController"));
    t.Frames(1);
    QuitGame::instance->ShowConfirmDialog();
    t.Frames(2);
    Dialog* d = DialogController::instance->current();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dialogType, DialogType::PromoteQuit);
    auto* promo = dynamic_cast<PromoteQuitDialog*>(d);
    ASSERT_NE(promo, nullptr);
    ASSERT_TRUE(promo->picture);
    ASSERT_TRUE(promo->picture->sprite);
    // The sprite comes from the cached file on disk, not from the picture's address.
    EXPECT_EQ(promo->picture->sprite->file, PromoteController::CachedPicture(c->promotes[0]));
    t.Frames(60);
    promo->OnOpenClick();
    // The {package} mark in the storeUrl setting is replaced by the entry's package, here
    // "com.example/a.png", and one click opens exactly one page.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/app/com.example/a.png"}));
}

}  // namespace
}  // namespace snip
