// Stored values: whatever text sits under a key, every typed getter answers a value
// (the default when it cannot be read) and never raises.
#include "FuzzSupport.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace snip;
    fuzz::App();
    PlayerPrefs::OpenInMemory();
    const std::string text = fuzz::Text(data, size);
    PlayerPrefs::SetString("value", text);
    (void)CPlayerPrefs::GetInt("value", 1);
    (void)CPlayerPrefs::GetBool("value", true);
    (void)CPlayerPrefs::GetString("value", "d");
    (void)CPlayerPrefs::GetFloat("value", 1.5f);
    (void)CPlayerPrefs::GetLong("value", 2);
    (void)CPlayerPrefs::GetDouble("value", 2.5);
    return 0;
}
