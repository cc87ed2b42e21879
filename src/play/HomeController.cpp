/*
 * Prepares the home screen and records the picked mode before leaving it. The mode buttons set the
 * flags ahead of the scene load, because the level buttons read them in their Start.
 */
#include "play/HomeController.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CUtils.h"
#include "play/StoreManager.h"

namespace snip {

void HomeController::Start() {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", static_cast<double>(Time::timeScale));
    Log::Info(std::string("Time State: ") + scale);
    Music::instance->Play(music);
    ApplyFirstRun();
    StoreManager::LoadRubbies();
    modePanel->SetActive(false);
}

void HomeController::ApplyFirstRun() {
    // An absent key reads as 0 and means a first run; the marker is written after both selections,
    // and later starts then leave them alone.
    if (PlayerPrefs::GetInt(kFirstTimeKey, 0) != 0) return;
    PlayerPrefs::SetInt(kFirstCharKey, 1);
    PlayerPrefs::SetInt(kFirstObjKey, 1);
    PlayerPrefs::SetInt(kFirstTimeKey, 1);
}

void HomeController::PlayButton() { modePanel->SetActive(true); }

void HomeController::CloseOverlay() { modePanel->SetActive(false); }

void HomeController::EasyButton() {
    // Both flags are written because they outlive the scene: one left over from an earlier pick
    // would make LevelButton run both its branches.
    timeSelect = false;
    easySelect = true;
    CUtils::LoadScene("SelectLevel", false);
}

void HomeController::TimeButton() {
    timeSelect = true;
    easySelect = false;
    CUtils::LoadScene("SelectLevel Time", false);
}

void HomeController::StoreButton() { CUtils::LoadScene("Store", false); }

}  // namespace snip
