// `MainController`: runs one visit of the level scene. It activates the level that
// the mode's current level names (or the bonus stage), keeps the play status and
// the list of ropes that still hang, counts down the time mode's limit, turns a
// loss into a retry or the failed panel with its skip, and on a win records the
// result, shows the completion dialog, reports to the leaderboard and asks for one
// interstitial advert. Other behaviours reach it through `instance`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/CodecFwd.h"
#include "engine/render/Sprite.h"
#include "framework/BaseController.h"

namespace snip {

class Button;
class CircleSuspension;
class RopeCutter;
class DistanceJoint2D;
class Joint2D;
class Registry;
class Text;

class MainController : public BaseController {
    SNIP_COMPONENT(MainController)
public:
    enum class Status : std::int32_t { Playing = 0, Complete = 1, GameOver = 2 };

    /// Stored unlocked levels of the two modes, read on a win for the leaderboard.
    std::int32_t easyScore = 0;
    std::int32_t timeScore = 0;
    /// True until the first leaderboard report of this visit.
    bool onceLeaderboard = true;

    // Level data.
    Ref<GameObject> mainCamera;
    Ref<GameObject> background;
    /// The background picture of each level page (page p, 0-based, at index p); a page
    /// past the end keeps the scene's own picture.
    std::vector<SpriteRef> pageBackgrounds;
    /// Parent of the level pages: page p (0-based) holds levels 20p + 1 to 20p + 20.
    Ref<Transform> levelsRoot;
    /// Shown when the player's newest level is lost; holds the skip (yes) and retry (no) buttons.
    Ref<GameObject> FailedPanel;
    Ref<Button> yesButton;
    Ref<GameObject> LevelsPanel;
    Ref<GameObject> BonusPanel;
    Ref<Text> TimeText;
    Ref<Text> RubyText;

    /// Seconds of game time left in time mode.
    float gameTime = 0;
    /// The candy is being eaten: the countdown stands still. Static on purpose (the
    /// creature sets it); the start step of every visit clears it.
    static inline bool winStatus = false;
    /// The countdown may still end the level.
    bool once = true;
    /// An advert may still be requested in this visit.
    bool adOnce = true;
    /// The level was lost while a creature is present: it shows its sad reaction. Static
    /// on purpose, cleared by the start step of every visit like winStatus.
    static inline bool characterDie = false;

    /// Chain holders of the ropes that still hang, and parallel to it the body each
    /// rope's first link is hinged to (its suspension).
    std::vector<Ref<Transform>> chainHolders;
    std::vector<Ref<Transform>> suspensions;

    /// The controller of this visit: a weak handle, empty once the scene goes (as is every
    /// behaviour's `instance`), so it never reaches into the next visit.
    static inline Ref<MainController> instance;
    Status status = Status::Playing;
    /// Raised with the chain holder of every rope that leaves the list through OnRopeCut.
    Event<Transform*> onRopeCut;

    /// Skip costs this many rubies; the skip button needs one more in hand.
    static constexpr std::int32_t kSkipCost = 2;
    static constexpr std::int32_t kSkipNeeds = 3;
    /// A retry or the failed panel follows a loss after this many seconds of game time.
    static constexpr float kRetryDelay = 0.6f;
    /// Seconds of the time mode's countdown for a level (0 above level 100).
    static float TimeLimit(std::int32_t level);
    /// Whether a bonus stage is waiting: a threshold of 30 × k normal-mode stars reached with flag k unset.
    static bool BonusPending();

    /// Changes the status and reports the change as a run event.
    void SetStatus(Status s);

    // Buttons and game flow.
    void OnButtonClick(int index);
    void OnRopeCut(Transform* chainHolder);
    void OnRopeCreated(Transform* chainHolder);
    void UpdateSuspension();
    Transform* GetChainHolder(Transform* suspension);
    Transform* GetChainHolder(Joint2D& candyJoint);
    void PauseGame();
    void ReplayGame();
    void OnGameComplete();
    void CheckGameOver();
    void YesButton();
    void NoButton();
    void BonusLevelManager();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RecordWin(bool timeMode, std::int32_t stars);
    void ShowCompleteDialog(std::int32_t level, std::int32_t stars);
    void Skip(bool timeMode);
    void ScheduleFailedPanel(bool freeze);
    void Countdown();
    /// Builds the level slots under `holder` from their files; false when one of them
    /// is broken (its error line is kept and logged).
    bool BuildLevels(GameObject& holder);
    /// The level could not be built: an ok dialog that leads back to the level selection.
    void ShowUnavailable();

    /// The error line of a level that could not be built (empty: the level plays).
    std::string unavailable_;

    Status reported_ = Status::Playing;
    Ref<RopeCutter> cutter_;
    std::vector<Ref<CircleSuspension>> rings_;
};

template <>
struct EnumNames<MainController::Status> {
    static constexpr const char* names[] = {"Playing", "Complete", "GameOver"};
};

void RegisterMainControllerType(Registry& r);

}  // namespace snip
