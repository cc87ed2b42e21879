// Registration of the scene framework's behaviours: scene controllers' base, the
// persistent object, the screen fader, the first scene and the common buttons.
#pragma once

namespace snip {

class Registry;

/// Registers BaseController, DonotDestroyOnLoad, ScreenFader, FirstSceneController,
/// GotoScene, ButtonGotoScene, ButtonPause, ButtonPlay, ButtonReplay, ButtonRate,
/// Restart and DevelopmentOnly.
void RegisterSceneTypes(Registry& r);

}  // namespace snip
