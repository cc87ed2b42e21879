/*
 * Sets up process-wide state in Awake, then polls the back key each frame and hands it to
 * QuitGame.
 */
#include "framework/FirstSceneController.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "framework/CPlayerPrefs.h"
#include "framework/CUtils.h"
#include "framework/QuitGame.h"
#include "framework/Settings.h"

namespace snip {

void FirstSceneController::Awake() {
    instance = this;
    if (Application* app = Application::instance()) app->targetFrameRate = kTargetFrameRate;
    CPlayerPrefs::useRijndael(true);
    // Awake runs again whenever this scene is reloaded; the flag keeps the identifiers from being
    // stored again.
    if (!CUtils::IsGameInitialzied()) {
        CUtils::SetInitGame();
        // The build's identifiers; the setters skip the empty ones.
        CUtils::SetAdmobAndroid(Settings::GetString("/ads/admob_android"));
        CUtils::SetAdmobIOS(Settings::GetString("/ads/admob_ios"));
        CUtils::SetVideoAdmobAndroid(Settings::GetString("/ads/video_admob_android"));
        CUtils::SetVideoAdmobIOS(Settings::GetString("/ads/video_admob_ios"));
    }
}

void FirstSceneController::Update() {
    // Needs a live QuitGame object, since its instance is used unchecked.
    if (Input::backKeyDown()) QuitGame::instance->ShowConfirmDialog();
}

void FirstSceneController::OnDestroy() {
    // If a newer controller has already taken over `instance`, destroying this one must not clear
    // it.
    if (instance == this) instance = nullptr;
}

}  // namespace snip
