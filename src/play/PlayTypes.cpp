#include "play/PlayTypes.h"

#include "ads/AdsController.h"
#include "engine/data/Registry.h"
#include "objects/Character.h"
#include "play/CompleteDialog.h"
#include "play/LevelManagement.h"
#include "play/MainController.h"
#include "play/Star.h"
#include "play/Stars.h"

namespace snip {

void RegisterPlayTypes(Registry& r) {
    RegisterMainControllerType(r);
    RegisterStarType(r);
    RegisterStarsType(r);
    RegisterCompleteDialogType(r);
    RegisterLevelManagementType(r);
    RegisterCharacterType(r);
    RegisterAdsTypes(r);
}

}  // namespace snip
