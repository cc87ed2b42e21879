#include "play/StoreManager.h"

#include "engine/storage/PlayerPrefs.h"

namespace snip {

void StoreManager::LoadRubbies() { rubbies = PlayerPrefs::GetInt(kRubbiesKey, 0); }

void StoreManager::StoreRubbies() { PlayerPrefs::SetInt(kRubbiesKey, rubbies); }

}  // namespace snip
