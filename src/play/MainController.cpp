/*
 * Drives one visit of the level scene up to its win, loss or skip. Awake picks the level from the
 * mode flags and builds it, Start either reports a broken level or hooks up the ropes, and Update
 * refreshes the display and runs the countdown. Rope events change chainHolders, after which
 * suspensions is rebuilt to match it index for index, as GetChainHolder needs. CheckGameOver and
 * OnGameComplete consult BonusPending before their usual follow-up, since a waiting bonus stage is
 * opened by BonusLevelManager in the Start of a reloaded scene. Delayed steps go through Timer and
 * depend on Time::timeScale.
 */
#include "play/MainController.h"

#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

#include "ads/AdsController.h"
#include "engine/app/RunEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/CPlayerPrefs.h"
#include "framework/CUtils.h"
#include "framework/DialogController.h"
#include "framework/Music.h"
#include "framework/Sound.h"
#include "framework/Timer.h"
#include "objects/Character.h"
#include "online/GameServices.h"
#include "play/CompleteDialog.h"
#include "play/HomeController.h"
#include "play/LevelController.h"
#include "play/LevelManagement.h"
#include "play/LevelSlot.h"
#include "play/Stars.h"
#include "play/StoreManager.h"
#include "rope/CircleSuspension.h"
#include "rope/RopeCutter.h"

namespace snip {

namespace {

constexpr int kLevelsPerPage = 20;
constexpr int kBonusFlags = 10;
constexpr int kStarsPerBonus = 30;

std::string BonusKey(int k) { return "Bonus" + std::to_string(k); }

std::int32_t StoredTotalStar() { return CPlayerPrefs::GetInt("total_star", 0); }

const char* ModeName(bool timeMode) { return timeMode ? "time" : "normal"; }

std::int32_t CurrentLevel(bool timeMode) {
    return timeMode ? LevelController::GetCurrentLevelTime() : LevelController::GetCurrentLevel();
}
std::int32_t UnlockLevel(bool timeMode) {
    return timeMode ? LevelController::GetUnlockLevelTime() : LevelController::GetUnlockLevel();
}

// The first chain link's second hinge joint holds the rope's suspension.
Transform* SuspensionOf(Transform* chainHolder) {
    if (!chainHolder) throw NullReferenceError("MainController: a chain holder in the rope list has been destroyed");
    if (chainHolder->childCount() == 0)
        throw std::out_of_range("MainController: the rope '" + chainHolder->gameObject()->name() + "' has no chain links");
    GameObject* first = chainHolder->GetChild(0)->gameObject();
    auto hinges = first->GetComponents<HingeJoint2D>();
    if (hinges.size() < 2)
        throw std::out_of_range("MainController: the first link of the rope '" + chainHolder->gameObject()->name() +
                                "' has " + std::to_string(hinges.size()) +
                                " hinge joint(s); the second one must hold the rope's suspension");
    // A second hinge without a connected body gives null. UpdateSuspension stores that as an empty
    // entry, so the indices of the two lists still match.
    Rigidbody2D* body = hinges[1]->connectedBody.get();
    return body ? body->transform() : nullptr;
}

}  // namespace

float MainController::TimeLimit(std::int32_t level) {
    // The limits change just after multiples of 20, in step with the level pages: level 20 gets 30
    // seconds, level 21 gets 40.
    if (level <= 20) return 30;
    if (level <= 40) return 40;
    if (level <= 60) return 50;
    if (level <= 80) return 60;
    if (level <= 100) return 70;
    return 0;
}

bool MainController::BonusPending() {
    // With 65 stars the thresholds 30 and 60 are reached. If Bonus1 is 1 and Bonus2 is unset, k =
    // 2 gives true; with both set, k = 3 would need 90 and the result is false.
    for (int k = 1; k <= kBonusFlags; ++k)
        if (StoredTotalStar() >= kStarsPerBonus * k && PlayerPrefs::GetInt(BonusKey(k), 0) == 0) return true;
    return false;
}

void MainController::SetStatus(Status s) {
    status = s;
    // reported_ is the last status sent out, not the last one assigned. Comparing with it keeps a
    // repeated call silent and still lets Update report a status that was written directly.
    if (s == reported_) return;
    reported_ = s;
    // The value serves as the index into EnumNames, so the names there must stay in the order of
    // the enum's values.
    RunEvents::Emit("status", {{"status", EnumNames<Status>::names[static_cast<int>(s)]}});
}

// --- Creation and start -----------------------------------------------------------

void MainController::Awake() {
    BaseController::Awake();
    instance = this;
    Vec2 g = Physics2D::gravity();
    // An upward gravity such as (0, 9.8) becomes (0, -9.8); one that already points down is left
    // alone.
    if (g.y > 0) Physics2D::SetGravity({g.x, -g.y});

    std::int32_t n = 0;
    // The time mode's level wins if both flags are set. With neither set n stays 0, and the range
    // check below throws.
    if (HomeController::easySelect) n = LevelController::GetCurrentLevel();
    if (HomeController::timeSelect) n = LevelController::GetCurrentLevelTime();
    // Level 21 gives page 20 / 20 = 1 and slot 20 % 20 = 0: the first slot of the second page. For
    // n = 0 the slot would be -1, which is why n < 1 is tested before either index is used.
    int page = (n - 1) / kLevelsPerPage, slot = (n - 1) % kLevelsPerPage;
    Transform* root = levelsRoot.operator->();
    if (n < 1 || page >= root->childCount() || slot >= root->GetChild(page)->childCount())
        throw std::out_of_range("MainController: level " + std::to_string(n) + " has no level object (page " +
                                std::to_string(page + 1) + ", slot " + std::to_string(slot + 1) + " under '" +
                                root->gameObject()->name() + "')");
    GameObject* level = root->GetChild(page)->GetChild(slot)->gameObject();
    if (page < static_cast<int>(pageBackgrounds.size()) && pageBackgrounds[page])
        if (auto* picture = background ? background->GetComponent<SpriteRenderer>() : nullptr)
            picture->sprite = pageBackgrounds[page];
    // The level is made from its file now; a broken file leaves it unstarted.
    if (BuildLevels(*level)) level->SetActive(true);
}

// Callers activate the holder only after true comes back, so the slots are complete before their
// objects come alive. A holder without slots counts as built, and a slot that was built earlier
// passes at once, because LevelSlot::Build remembers its result.
bool MainController::BuildLevels(GameObject& holder) {
    for (LevelSlot* slot : holder.GetComponentsInChildren<LevelSlot>(true)) {
        if (slot->Build()) continue;
        // The first error is kept: if the level and then the bonus stage fail, the dialog's event
        // carries the level's line.
        if (unavailable_.empty()) unavailable_ = slot->error();
        if (auto* skins = gameObject()->GetComponent<LevelManagement>()) skins->SetEnabled(false);  // no creature to dress
        return false;
    }
    return true;
}

void MainController::ShowUnavailable() {
    bool timeMode = HomeController::timeSelect;
    std::int32_t level = CurrentLevel(timeMode);
    TimeText->gameObject()->SetActive(false);  // no countdown runs
    RunEvents::Emit("level_unavailable", {{"mode", ModeName(timeMode)}, {"level", level}, {"error", unavailable_}});
    DialogController::instance->ShowOkDialog(
        "Level " + std::to_string(level), "This level could not be loaded.",
        [timeMode] { CUtils::LoadScene(timeMode ? "SelectLevel Time" : "SelectLevel", true); },
        DialogShow::REPLACE_CURRENT);
}

void MainController::Start() {
    characterDie = false;
    onceLeaderboard = true;
    adOnce = true;
    Log::Info("BB LevelIndex: " + std::to_string(LevelController::GetCurrentLevelTime()));
    // Must be set before the first Update, where a gameTime of 0 would end the level at once.
    if (HomeController::timeSelect) gameTime = TimeLimit(LevelController::GetCurrentLevelTime());
    winStatus = false;
    once = true;
    BaseController::Start();
    // Comes before the unavailable_ test because a bonus stage that cannot be built sets that
    // error too, and before the search for ropes so that the stage's own objects exist by then.
    BonusLevelManager();
    FailedPanel->SetActive(false);
    if (!unavailable_.empty()) {
        // Nothing to play: the player goes back to the level selection from the dialog.
        ShowUnavailable();
        return;
    }

    Scene& scene = *gameObject()->scene();
    // A level may bring its own camera or backdrop: a second object tagged MainCamera removes the
    // one in mainCamera, and any object tagged Background removes the one in background.
    if (scene.FindAllWithTag("MainCamera").size() >= 2) scene.Destroy(mainCamera.operator->());
    if (scene.FindWithTag("Background")) scene.Destroy(background.operator->());

    RopeCutter::instance->onCutRope.Add([this](Transform* holder) { OnRopeCut(holder); }, this);
    // Kept so that OnDestroy unsubscribes from this same cutter, whatever RopeCutter::instance
    // refers to by then.
    cutter_ = RopeCutter::instance;

    // Ropes already hanging are collected here; those a ring makes later arrive through
    // OnRopeCreated.
    chainHolders.clear();
    for (GameObject* holder : scene.FindAllWithTag("ChainHolder")) chainHolders.emplace_back(holder->transform());
    for (GameObject* ring : scene.FindAllWithTag("CircleSuspension")) {
        auto* suspension = ring->GetComponent<CircleSuspension>();
        if (!suspension) throw NullReferenceError("MainController: '" + ring->name() + "' is tagged CircleSuspension but has none");
        suspension->onRopeCreated.Add([this](Transform* holder) { OnRopeCreated(holder); }, this);
        rings_.emplace_back(suspension);
    }
    UpdateSuspension();

    static const Music::Type tracks[] = {Music::Type::Main1, Music::Type::Main2};
    Music::instance->Play(CUtils::GetRandom(std::span<const Music::Type>(tracks)));
}

void MainController::OnDestroy() {
    // The handlers capture this, so they have to go before the controller does. A cutter or ring
    // that was destroyed earlier leaves an empty handle and is passed over.
    if (auto* cutter = cutter_.get()) cutter->onCutRope.RemoveKey(this);
    for (auto& ring : rings_)
        if (auto* r = ring.get()) r->onRopeCreated.RemoveKey(this);
    // A controller that has already taken over instance in its own Awake keeps it.
    if (instance == this) instance.Reset();
}

// --- Every frame ------------------------------------------------------------------

void MainController::Update() {
    Log::Info("GetUnlockedLevel: " + std::to_string(LevelController::GetUnlockLevel()));
    Log::Info("GetCurrentLevel: " + std::to_string(LevelController::GetCurrentLevel()));
    if (!unavailable_.empty()) return;  // the level never started
    if (status != reported_) SetStatus(status);  // a direct write of the field is reported too

    // With a dialog open the key is left to that dialog; pausing here would replace it.
    if (Input::backKeyDown() && !DialogController::instance->IsDialogShowing()) PauseGame();
    yesButton->SetInteractable(StoreManager::rubbies >= kSkipNeeds);
    RubyText->SetText(std::to_string(StoreManager::rubbies));
    if (HomeController::easySelect) TimeText->gameObject()->SetActive(false);
    if (HomeController::timeSelect) Countdown();
}

void MainController::Countdown() {
    TimeText->gameObject()->SetActive(true);
    // While winStatus is true the time stands still but is still displayed.
    if (!winStatus) {
        gameTime -= Time::deltaTime;
        if (gameTime <= 0) {
            gameTime = 0;
            // gameTime stays at 0 after running out, so this branch is entered again in later
            // frames; once limits the countdown to a single CheckGameOver.
            if (once) {
                CheckGameOver();
                once = false;
            }
        }
    }
    // Halves go to the even neighbour: 0.5 reads "0", 1.5 reads "2".
    TimeText->SetText(std::to_string(static_cast<long>(std::nearbyint(gameTime))));
}

// --- Ropes --------------------------------------------------------------------------

void MainController::UpdateSuspension() {
    // Built aside and moved in at the end, so that an exception from SuspensionOf leaves the
    // previous list whole. Rebuilding everything also spares the callers any index bookkeeping.
    std::vector<Ref<Transform>> rebuilt;
    rebuilt.reserve(chainHolders.size());
    for (auto& holder : chainHolders) rebuilt.emplace_back(SuspensionOf(holder.get()));
    suspensions = std::move(rebuilt);
}

void MainController::OnRopeCut(Transform* chainHolder) {
    // erase invalidates the iterator, so the loop must stop right there. A holder that is not in
    // the list removes nothing, yet the event below is still raised for it.
    for (auto it = chainHolders.begin(); it != chainHolders.end(); ++it)
        if (it->get() == chainHolder) {
            chainHolders.erase(it);
            break;
        }
    // Done before the event, so that a listener calling GetChainHolder no longer finds the cut
    // rope.
    UpdateSuspension();
    if (!onRopeCut.empty()) onRopeCut.Raise(chainHolder);
}

void MainController::OnRopeCreated(Transform* chainHolder) {
    chainHolders.emplace_back(chainHolder);
    UpdateSuspension();
}

Transform* MainController::GetChainHolder(Transform* suspension) {
    // When several ropes share one suspension, the one that comes first in chainHolders is
    // returned.
    for (size_t i = 0; i < suspensions.size() && i < chainHolders.size(); ++i)
        if (suspensions[i].get() == suspension) return chainHolders[i].get();
    throw std::out_of_range("MainController.GetChainHolder: '" +
                            (suspension ? suspension->gameObject()->name() : std::string("null")) +
                            "' is the suspension of no rope in the list");
}

Transform* MainController::GetChainHolder(Joint2D& candyJoint) {
    // A joint without a body searches for null, which matches the first rope whose suspension
    // entry is empty and throws if there is none.
    Rigidbody2D* body = candyJoint.connectedBody.get();
    return GetChainHolder(body ? body->transform() : nullptr);
}

// --- Win and loss ---------------------------------------------------------------------

void MainController::OnButtonClick(int index) {
    if (index == 0) CUtils::ReloadScene(false);
}

void MainController::PauseGame() {
    // Pauses exactly as the pause button does: with the game running behind the dialog,
    // the countdown would end the level unseen and leave no way out.
    DialogController::instance->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
    Time::timeScale = 0;
}

void MainController::ReplayGame() {
    // Holds no state: one task value serves every retry.
    static const Timer::Task reload = [] { CUtils::ReloadScene(true); };
    Timer::Schedule(this, kRetryDelay, reload);
}

void MainController::ScheduleFailedPanel(bool freeze) {
    Timer::Schedule(this, kRetryDelay, [this, freeze] {
        FailedPanel->SetActive(true);
        // Only the time mode freezes the game behind the panel. YesButton and NoButton set the
        // scale back to 1.
        if (freeze) Time::timeScale = 0;
    });
}

void MainController::CheckGameOver() {
    // The first result stands: a countdown that runs out after a win, or a second loss, changes
    // nothing and sends no event.
    if (status == Status::Complete || status == Status::GameOver) return;
    SetStatus(Status::GameOver);
    for (bool timeMode : {false, true}) {
        if (!(timeMode ? HomeController::timeSelect : HomeController::easySelect)) continue;
        RunEvents::Emit("level_lost", {{"mode", ModeName(timeMode)},
                                       {"level", CurrentLevel(timeMode)},
                                       {"stars", timeMode ? Stars::instance->numStarsTime : Stars::instance->numStars}});
    }
    // The loss has been reported by now; an open dialog only suppresses the retry or failed panel
    // that would follow.
    if (!DialogController::instance->IsDialogShowing()) {
        if (BonusPending()) {
            ReplayGame();
        } else {
            for (bool timeMode : {false, true}) {
                if (!(timeMode ? HomeController::timeSelect : HomeController::easySelect)) continue;
                std::int32_t current = CurrentLevel(timeMode), unlocked = UnlockLevel(timeMode);
                // Losing the newest level, say 7 with 7 unlocked, offers the skip. Losing level 5
                // with 7 unlocked simply restarts it, since there is nothing to unlock.
                if (current == unlocked)
                    ScheduleFailedPanel(timeMode);
                else if (current < unlocked)
                    ReplayGame();
            }
        }
    }
    if (Character::instance) characterDie = true;
}

void MainController::RecordWin(bool timeMode, std::int32_t stars) {
    std::int32_t level = CurrentLevel(timeMode);
    // Only ever raises the unlock level: winning 9 with 9 unlocked opens 10, while replaying 5
    // leaves 9 in place.
    if (UnlockLevel(timeMode) < level + 1) {
        if (timeMode)
            LevelController::SetUnlockLevelTime(level + 1);
        else
            LevelController::SetUnlockLevel(level + 1);
    }
    std::int32_t before = timeMode ? LevelController::GetNumStarTime(level, 0) : LevelController::GetNumStar(level, 0);
    // The total grows by the improvement alone: going from 1 star to 3 adds 2. An equal or lower
    // result leaves both the level's stars and the total as they were.
    if (stars > before) {
        if (timeMode) {
            LevelController::SetNumStarTime(level, stars);
            LevelController::SetTotalStarTime(LevelController::GetTotalStarTime() + stars - before);
        } else {
            LevelController::SetNumStar(level, stars);
            LevelController::SetTotalStar(LevelController::GetTotalStar() + stars - before);
        }
    }
}

void MainController::ShowCompleteDialog(std::int32_t level, std::int32_t stars) {
    Dialog* made = DialogController::instance->GetDialog(DialogType::Complete);
    // The cast gives null both for a missing dialog and for one of another class, so this one test
    // covers the two cases.
    auto* dialog = dynamic_cast<CompleteDialog*>(made);
    if (!dialog) throw NullReferenceError("MainController: the Complete dialog template has no CompleteDialog");
    // Stars and title are filled in before ShowDialog, so they are there when the dialog opens.
    dialog->numStar = stars;
    Dialog::SetLabel(dialog->title, "Level " + std::to_string(level));
    DialogController::instance->ShowDialog(dialog, DialogShow::REPLACE_CURRENT);
    Sound::instance->Play(Sound::Others::Win);
    Music::instance->Stop();
}

void MainController::OnGameComplete() {
    // Asked before RecordWin, so nothing this win adds can cause the reload. On this path no
    // result is recorded and no dialog appears.
    if (BonusPending()) {
        ReplayGame();
    } else {
        for (bool timeMode : {false, true}) {
            if (!(timeMode ? HomeController::timeSelect : HomeController::easySelect)) continue;
            std::int32_t level = CurrentLevel(timeMode);
            std::int32_t stars = timeMode ? Stars::instance->numStarsTime : Stars::instance->numStars;
            RecordWin(timeMode, stars);
            RunEvents::Emit("level_won", {{"mode", ModeName(timeMode)}, {"level", level}, {"stars", stars}});
            ShowCompleteDialog(level, stars);
        }
    }
    // Read after RecordWin has had its chance to raise the unlock levels. A key that was never
    // stored counts as level 1.
    easyScore = CPlayerPrefs::GetInt("unlocked_level", 1);
    timeScore = CPlayerPrefs::GetInt("unlocked_level_time", 1);
    // The flag is cleared only by an actual upload, so being signed out does not use up the
    // visit's one report.
    if (GameServices::IsSignedIn() && onceLeaderboard) {
        GameServices::UploadScoreToLeaderBoard(easyScore, timeScore);
        onceLeaderboard = false;
    }
    if (adOnce) {
        AdsController::showInter = true;
        adOnce = false;
    }
}

void MainController::Skip(bool timeMode) {
    std::int32_t stars = timeMode ? Stars::instance->numStarsTime : Stars::instance->numStars;
    // A skip is recorded like a win with the stars collected so far, which is what unlocks the
    // next level.
    RecordWin(timeMode, stars);
    // Paid and stored before the event, which therefore carries the balance after the purchase: 5
    // rubies are reported as 3.
    StoreManager::rubbies -= kSkipCost;
    StoreManager::StoreRubbies();
    RunEvents::Emit("level_skipped", {{"mode", ModeName(timeMode)}, {"level", CurrentLevel(timeMode)},
                                      {"rubbies", StoreManager::rubbies}});
    CUtils::LoadScene(1, true);
}

void MainController::YesButton() {
    // Undoes the freeze of the time mode's failed panel before the next scene loads. The ruby
    // balance is checked in Update, through the button's interactable state.
    Time::timeScale = 1;
    if (HomeController::easySelect) Skip(false);
    if (HomeController::timeSelect) Skip(true);
}

void MainController::NoButton() {
    ReplayGame();
    // The retry waits in game time, so with the scale left at 0 it would never come.
    Time::timeScale = 1;
}

void MainController::BonusLevelManager() {
    // Goes back to the normal levels once the total has moved off a claimed threshold. With just
    // Bonus1 set, 31 stars shows LevelsPanel, while exactly 30 leaves both panels as the scene has
    // them.
    for (int k = 1; k <= kBonusFlags; ++k)
        if (StoredTotalStar() != kStarsPerBonus * k && PlayerPrefs::GetInt(BonusKey(k), 0) == 1) {
            LevelsPanel->SetActive(true);
            BonusPanel->SetActive(false);
        }
    // Runs second so that a newly reached threshold overrides the choice above. With 65 stars and
    // no flags, k = 1 and k = 2 are both claimed in this visit; the second BuildLevels finds the
    // slots already built.
    for (int k = 1; k <= kBonusFlags; ++k)
        if (StoredTotalStar() >= kStarsPerBonus * k && PlayerPrefs::GetInt(BonusKey(k), 0) == 0) {
            LevelsPanel->SetActive(false);
            if (BuildLevels(*BonusPanel)) BonusPanel->SetActive(true);
            // Set even when the stage could not be built, so that the same threshold is not tried
            // again on the next visit.
            PlayerPrefs::SetInt(BonusKey(k), 1);
        }
}

}  // namespace snip
