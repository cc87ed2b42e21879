#include "play/MenuTypes.h"

#include "play/CButton.h"
#include "play/HomeController.h"
#include "play/LevelButton.h"
#include "play/SelectLevelController.h"
#include "play/SnapScrollNew.h"
#include "play/SnapScrollRect.h"

namespace snip {

void RegisterMenuTypes(Registry& r) {
    RegisterHomeControllerType(r);
    RegisterSelectLevelControllerType(r);
    RegisterLevelButtonType(r);
    RegisterCButtonType(r);
    RegisterSnapScrollRectType(r);
    RegisterSnapScrollNewType(r);
}

}  // namespace snip
