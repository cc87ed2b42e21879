// `PromoteController`: the cross-promotion layer as far as the game needs it. The
// quit question asks it for a promotion to show instead (GetPromote); the remote
// configuration hands it the downloaded promotion list. Until a list has been
// given it holds none, so GetPromote answers "none" and the plain quit question shows.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

enum class PromoteType { QuitGame = 0, Interstitial = 1 };

/// One promoted app.
struct Promote {
    PromoteType type = PromoteType::QuitGame;
    std::string package;
    std::string featureUrl;
    int featureWidth = 0, featureHeight = 0;  // picture size, pixels
    std::string message;
    int rewardType = 0, rewardValue = 0;
};

class PromoteController : public Behaviour {
    SNIP_COMPONENT(PromoteController)
public:
    /// The controller in use, set when its object is created.
    static inline Ref<PromoteController> instance;

    /// The promotions known so far (empty until a list has been applied).
    std::vector<Promote> promotes;

    /// The first promotion of `type`, or null when there is none (or no controller).
    static const Promote* GetPromote(PromoteType type);

    void Awake() override;
    void OnDestroy() override;
};

void RegisterPromoteTypes(Registry& r);

}  // namespace snip
