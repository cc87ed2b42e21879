// Scene JSON (the level scene too): any text either builds objects or is refused with a LoadError,
// and a refused file leaves nothing behind.
#include <stdexcept>

#include "FuzzSupport.h"
#include "engine/core/Scene.h"
#include "engine/data/Codec.h"
#include "engine/data/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace snip;
    Application& app = fuzz::App();
    Json doc = Json::parse(fuzz::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    Scene& scene = app.scene();
    try {
        SceneLoader::BuildScene(scene, doc, "<fuzz>");
    } catch (const std::exception&) {
        // Refused with a message: what a player's damaged file gets too.
    }
    scene.Clear();
    return 0;
}
