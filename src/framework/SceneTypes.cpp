#include "framework/SceneTypes.h"

#include "framework/BaseController.h"
#include "framework/ButtonGotoScene.h"
#include "framework/ButtonPause.h"
#include "framework/ButtonPlay.h"
#include "framework/ButtonRate.h"
#include "framework/ButtonReplay.h"
#include "framework/DevelopmentOnly.h"
#include "framework/DonotDestroyOnLoad.h"
#include "framework/FirstSceneController.h"
#include "framework/GotoScene.h"
#include "framework/Restart.h"
#include "framework/ScreenFader.h"

namespace snip {

void RegisterSceneTypes(Registry& r) {
    RegisterBaseControllerType(r);
    RegisterDonotDestroyOnLoadType(r);
    RegisterScreenFaderType(r);
    RegisterFirstSceneControllerType(r);
    RegisterGotoSceneType(r);
    RegisterButtonGotoSceneType(r);
    RegisterButtonPauseType(r);
    RegisterButtonPlayType(r);
    RegisterButtonReplayType(r);
    RegisterButtonRateType(r);
    RegisterRestartType(r);
    RegisterDevelopmentOnlyType(r);
}

}  // namespace snip
