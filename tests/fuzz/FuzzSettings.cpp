// The settings file: any text is taken or refused with one message, never a crash.
#include "FuzzSupport.h"
#include "engine/data/Codec.h"
#include "game/GameSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace snip;
    fuzz::App();
    Json root = Json::parse(fuzz::Text(data, size), nullptr, false);
    if (root.is_discarded()) return 0;
    (void)CheckGameSettings(root, "<fuzz>");
    return 0;
}
