// `PromoteController`: the cross-promotion layer. The remote configuration hands it
// the downloaded promotion list (ApplyPromotion): the text is stored under
// "promotes", parsed, and the pictures of the promotions are downloaded into a small
// cache in the saved-data folder. The quit question asks it for a promotion to show
// instead (GetPromote); only a promotion whose picture is in the cache is offered, so
// the promotion dialog never shows an empty frame. The stored list is read again at
// start, so a promotion fetched in an earlier run shows offline too.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/net/Http.h"

namespace snip {

class Registry;

enum class PromoteType { QuitGame = 0, Interstitial = 1 };

/// One promoted app, as promote.txt gives it (missing members are zero or empty).
struct Promote {
    PromoteType type = PromoteType::QuitGame;
    /// Store package identifier of the promoted app.
    std::string package;
    /// Address of the promotion picture (PNG or JPEG).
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

    /// Preference key of the stored promotion list.
    static constexpr const char* kPromotesKey = "promotes";
    /// The largest picture accepted, bytes.
    static constexpr std::size_t kMaxPictureBytes = 1 << 20;
    /// The most the cache folder may hold, bytes; a picture that would pass it is not kept.
    static constexpr std::size_t kMaxCacheBytes = 8 << 20;

    /// The promotions of the last list that parsed.
    std::vector<Promote> promotes;

    /// The first promotion of `type` whose picture is cached, or null (also with no controller).
    static const Promote* GetPromote(PromoteType type);

    /// Stores `data` under "promotes", parses it into `promotes` and starts caching the
    /// pictures. A text that does not parse is stored all the same, then throws
    /// std::runtime_error; the list in use stays as it was.
    void ApplyPromotion(const std::string& data);
    /// The list in promote.txt's form; throws std::runtime_error when it is not one.
    static std::vector<Promote> Parse(const std::string& data);

    /// The cache folder (under the saved-data folder); empty when there is none.
    static std::string CacheFolder();
    /// The cached picture of `p` (a full path), or empty when it is not cached.
    static std::string CachedPicture(const Promote& p);
    /// The store page of `p`: the setting /promo/storeUrl with "{package}" replaced by
    /// the package identifier (empty when the setting is missing).
    static std::string StorePage(const Promote& p);

    /// Picture downloads still running.
    int downloadsInFlight() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void CachePictures();
    void KeepPicture(const std::string& url, const HttpResponse& r);
    /// Picture downloads by address.
    std::map<std::string, HttpCall> downloads_;
};

void RegisterPromoteTypes(Registry& r);

}  // namespace snip
