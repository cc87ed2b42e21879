// LeaderBoard's flows over a scripted game-services client: sign-in at start, the
// reports after a win, the retry of boards whose report was not accepted, the log
// texts and the two acceptance flags; and the local client's kept bests.
#include "online/LeaderBoard.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Settings.h"
#include "online/GameServices.h"
#include "support/TestApp.h"

namespace snip {
namespace {

// Answers at once, with the outcomes the test queues (success when none is queued).
class ScriptedClient : public GameServicesClient {
public:
    // A test may set this to start with a player already signed in. A successful SignIn sets it; a
    // failed one leaves it as it was.
    bool signedIn = false;
    bool initialised = false, debug = false;
    std::deque<bool> signIns;
    // One queue per board, so the outcomes of one board do not depend on how its reports
    // interleave with the other's.
    std::map<std::string, std::deque<bool>> outcomes;
    std::vector<std::pair<std::string, std::int64_t>> reports;  // every report, in order

    void Initialise(bool debugLogging) override {
        initialised = true;
        debug = debugLogging;
    }
    bool IsSignedIn() const override { return signedIn; }
    // Calls done before returning, so a whole sign-in flow, with the reports it sets off, is over
    // when the caller gets control back. signedIn is set first so that the callback already sees
    // the new state.
    void SignIn(Done done) override {
        bool ok = Next(signIns);
        if (ok) signedIn = true;
        done(ok);
    }
    // The report is recorded before it is answered. A failure can make the callback send a retry
    // from inside done, and this way the list keeps the true sending order.
    void ReportScore(std::int64_t value, const std::string& board, Done done) override {
        reports.emplace_back(board, value);
        // A held report takes nothing from outcomes; the test supplies the answer itself.
        if (defer) held.push_back(std::move(done));
        else done(Next(outcomes[board]));
    }
    /// While set, reports wait in `held` for the test to answer them.
    bool defer = false;
    // In sending order, so the index tells which report an entry belongs to.
    std::vector<Done> held;
    void LoadBoard(const std::string&, BoardDone done) override { done(true, {}); }

private:
    // Takes the front entry, or gives true when none is left: a queue of {false} fails once and
    // then succeeds.
    static bool Next(std::deque<bool>& q) {
        if (q.empty()) return true;
        bool v = q.front();
        q.pop_front();
        return v;
    }
};

using Reports = std::vector<std::pair<std::string, std::int64_t>>;

class LeaderBoardTest : public ::testing::Test {
protected:
    LeaderBoardTest() {
        PlayerPrefs::OpenInMemory();
        CPlayerPrefs::useRijndael(true);
        client = std::make_shared<ScriptedClient>();
        // Hands out whatever client holds at the time of the call, so a test can put in a fresh
        // one before calling Start.
        GameServices::factory = [this] { return client; };
    }
    // The factory captures this fixture, so it must be cleared before the fixture goes, and the
    // active client is released with it.
    ~LeaderBoardTest() override {
        GameServices::factory = nullptr;
        GameServices::Activate(nullptr);
    }
    // One frame runs the component's start. As the scripted client answers at once, sign-in and
    // any first reports are done on return.
    LeaderBoard* Start() {
        auto* lb = t.scene().CreateObject("LeaderBoard")->AddComponent<LeaderBoard>();
        t.Frames(1);
        return lb;
    }
    // "ScoreUploaded" belongs to the normal board and "ScoreUploaded1" to the time board. A
    // missing flag reads as 0, the same as a report still due.
    int Flag(const char* f) { return PlayerPrefs::GetInt(f, 0); }

    test::TestApp t;
    LogCapture log;
    std::shared_ptr<ScriptedClient> client;
};

TEST_F(LeaderBoardTest, FirstStartSignsInAndReportsTheStoredLevels) {
    LeaderBoard* lb = Start();
    EXPECT_TRUE(client->initialised);
    EXPECT_TRUE(client->debug);
    EXPECT_EQ(GameServices::Active(), client.get());
    EXPECT_TRUE(lb->localUserAuthenticated);
    // Nothing is stored yet, so both levels are reported as 1.
    EXPECT_EQ(client->reports, (Reports{{"normal", 1}, {"time", 1}}));
    EXPECT_EQ(Flag("ScoreUploaded"), 1);
    EXPECT_EQ(Flag("ScoreUploaded1"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Local User Authenticated"), 1);

    // A win while signed in reports the values given.
    lb->UploadScoreToLeaderBoard(7, 3);
    EXPECT_EQ(log.Count(LogLevel::Info, "Trying to upload score to leaderboards"), 1);
    EXPECT_EQ(client->reports, (Reports{{"normal", 1}, {"time", 1}, {"normal", 7}, {"time", 3}}));
}

// Being signed in beforehand means no sign-in runs at start, and localUserAuthenticated stays
// false. The win then signs in first, and that success reports the stored 6 and 2 in place of 99
// and 98.
TEST_F(LeaderBoardTest, AlreadySignedInAtStartReportsOnlyAfterTheNextWinAndSigningInAgain) {
    client->signedIn = true;
    PlayerPrefs::SetInt("ScoreUploaded", 1);  // accepted in an earlier run
    PlayerPrefs::SetInt("ScoreUploaded1", 1);
    CPlayerPrefs::SetInt("unlocked_level", 6);
    CPlayerPrefs::SetInt("unlocked_level_time", 2);
    LeaderBoard* lb = Start();
    EXPECT_FALSE(lb->localUserAuthenticated);
    EXPECT_TRUE(client->reports.empty());
    lb->UploadScoreToLeaderBoard(99, 98);
    EXPECT_EQ(log.Count(LogLevel::Info, "Local User not authenticated trying to authenticate first"), 1);
    EXPECT_TRUE(lb->localUserAuthenticated);
    EXPECT_EQ(client->reports, (Reports{{"normal", 6}, {"time", 2}})) << "the stored levels, not the values passed";
    EXPECT_EQ(Flag("ScoreUploaded"), 1);
    EXPECT_EQ(Flag("ScoreUploaded1"), 1);
}

// In the first case normal 5 fails and its callback at once sends the stored levels, normal 1 and
// time 1, before time 4 goes out. In the second, time 4 fails too and sets off another such pair.
// A failed retry sets off no further one, so the list ends at six reports.
TEST_F(LeaderBoardTest, AFailedReportIsRetriedAndStaysDueUntilAccepted) {
    struct Case {
        const char* name;
        std::deque<bool> normal, time;
        Reports expected;
        int normalFlag, timeFlag;
    };
    const Case cases[] = {
        // Normal fails, the retry (which also sends time again) succeeds.
        {"normal fails once", {false, true}, {true, true}, {{"normal", 5}, {"normal", 1}, {"time", 1}, {"time", 4}},
         1, 1},
        // Both fail, and both retries fail: everything stays due.
        {"everything fails", {false, false, false}, {false, false, false},
         {{"normal", 5}, {"normal", 1}, {"time", 1}, {"time", 4}, {"normal", 1}, {"time", 1}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::OpenInMemory();
        client = std::make_shared<ScriptedClient>();
        client->signedIn = true;
        LeaderBoard* lb = Start();
        // Set by hand, because a start with the player already signed in leaves it false and the
        // upload would sign in first and report the stored levels.
        lb->localUserAuthenticated = true;
        client->outcomes["normal"] = c.normal;
        client->outcomes["time"] = c.time;
        lb->UploadScoreToLeaderBoard(5, 4);
        EXPECT_EQ(client->reports, c.expected);
        EXPECT_EQ(Flag("ScoreUploaded"), c.normalFlag);
        EXPECT_EQ(Flag("ScoreUploaded1"), c.timeFlag);
        DestroyImmediate(lb->gameObject());
    }
    // After the last case both boards are due: the next start that signs in reports both.
    client = std::make_shared<ScriptedClient>();
    Start();
    EXPECT_EQ(client->reports, (Reports{{"normal", 1}, {"time", 1}}));
    EXPECT_EQ(Flag("ScoreUploaded"), 1);
    EXPECT_EQ(Flag("ScoreUploaded1"), 1);
}

TEST_F(LeaderBoardTest, ALateAnswerToAnOlderReportDoesNotMarkTheNewerOneAccepted) {
    LeaderBoard* lb = Start();
    // Set after Start, whose own reports were accepted at once and left both flags at 1.
    client->defer = true;
    lb->UploadScoreToLeaderBoard(5, 2);
    lb->UploadScoreToLeaderBoard(6, 2);
    // Two uploads of two boards: normal 5, time 2, normal 6, time 2, at indexes 0 to 3.
    ASSERT_EQ(client->held.size(), 4u);
    client->held[0](true);  // normal 5, answered after normal 6 was sent
    // Sending a report clears the board's flag, and an answer to a report that has since been
    // replaced does not set it again.
    EXPECT_EQ(Flag("ScoreUploaded"), 0);
    client->held[2](true);  // normal 6
    EXPECT_EQ(Flag("ScoreUploaded"), 1);
    // The newer time report. The older one, at index 1, is never answered, and the flag does not
    // wait for it.
    client->held[3](true);
    EXPECT_EQ(Flag("ScoreUploaded1"), 1);
}

TEST_F(LeaderBoardTest, AFailedSignInReportsNothingAndKeepsTheFlags) {
    PlayerPrefs::SetInt("ScoreUploaded", 1);
    // One refusal for the attempt at start and one for the attempt the upload makes.
    client->signIns = {false, false};
    LeaderBoard* lb = Start();
    EXPECT_EQ(log.Count(LogLevel::Info, "some error Local User not Authenticated"), 1);
    lb->UploadScoreToLeaderBoard(3, 3);
    EXPECT_EQ(log.Count(LogLevel::Info, "some error Local User not Authenticated"), 2);
    EXPECT_FALSE(lb->localUserAuthenticated);
    EXPECT_TRUE(client->reports.empty());
    EXPECT_EQ(Flag("ScoreUploaded"), 1);
    // Asks for the key itself, since Flag would give 0 both for a missing flag and for one written
    // as 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("ScoreUploaded1"));
}

TEST(LocalGameServicesTest, KeepsTheBestOfEachBoard) {
    PlayerPrefs::OpenInMemory();
    LocalGameServices local;
    EXPECT_TRUE(local.IsSignedIn());
    std::vector<bool> answers;
    // The pairs hold the board first, while ReportScore takes the value first. Normal goes 4, 2,
    // 6: the 2 is accepted but leaves the best at 4, and the 6 then replaces it.
    for (auto [board, value] : Reports{{"normal", 4}, {"normal", 2}, {"time", 9}, {"normal", 6}})
        local.ReportScore(value, board, [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>(4, true));
    EXPECT_EQ(LocalGameServices::Best("normal"), 6);
    EXPECT_EQ(LocalGameServices::Best("time"), 9);
    std::vector<BoardEntry> lines;
    // The callback runs before LoadBoard returns, so lines can be read straight after.
    local.LoadBoard("normal", [&](bool, std::vector<BoardEntry> e) { lines = std::move(e); });
    // Three normal reports make one line, the player's own best, and the time board's 9 does not
    // appear.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value, 6);
    EXPECT_TRUE(lines[0].self);
}

}  // namespace
}  // namespace snip
