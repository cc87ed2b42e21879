// The JSON library, Box2D and SDL stay out of the headers that game code includes
// (SDL belongs to the platform backends under src/platform):
// each costs every unit that reaches it seconds of compile time. Headers take
// engine/data/CodecFwd.h; the full JSON headers are for .cpp files and for the few
// headers below that exist to bring them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace snip {
namespace {

namespace fs = std::filesystem;

// Headers allowed to include the JSON library or the registry.
const std::vector<std::string> kJsonHeaders = {
    "engine/data/Codec.h",          // the codecs themselves
    "engine/data/Json.h",           // the library with its one shared instantiation
    "engine/data/Registry.h",       // registration: the *Types.cpp files
    "framework/DialogFields.h",     // dialog registration
    "levelcheck/LevelCheck.h",      // the level checker tool, not part of the game
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// "path: line" for every include of a heavy header that is out of place.
std::vector<std::string> MisplacedIncludes(const fs::path& src) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::string rel = fs::relative(entry.path(), src).generic_string();
        bool header = entry.path().extension() == ".h";
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (!StartsWith(line, "#include")) continue;
            bool json = line.find("nlohmann/json.hpp") != std::string::npos ||
                        line.find("\"engine/data/Codec.h\"") != std::string::npos ||
                        line.find("\"engine/data/Json.h\"") != std::string::npos ||
                        line.find("\"engine/data/Registry.h\"") != std::string::npos;
            bool box2d = line.find("<box2d/") != std::string::npos;
            bool sdl = line.find("<SDL") != std::string::npos;
            bool allowedJson = !header || std::find(kJsonHeaders.begin(), kJsonHeaders.end(), rel) != kJsonHeaders.end();
            bool allowedBox2d = StartsWith(rel, "engine/physics/") && !header;
            bool allowedSdl = StartsWith(rel, "platform/");  // the window backends
            if ((json && !allowedJson) || (box2d && !allowedBox2d) || (sdl && !allowedSdl))
                found.push_back(rel + ": " + line);
        }
    }
    return found;
}

TEST(HeavyHeaders, StayOutOfWidelyIncludedHeaders) {
    fs::path src = fs::path(SNIP_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src));
    std::vector<std::string> misplaced = MisplacedIncludes(src);
    std::string list;
    for (const auto& m : misplaced) list += "\n  " + m;
    EXPECT_TRUE(misplaced.empty()) << "heavy headers included out of place (headers take engine/data/CodecFwd.h):"
                                   << list;
}

// The check itself: a header of a fake tree that includes the codecs is named.
TEST(HeavyHeaders, AMisplacedIncludeIsNamed) {
    fs::path root = fs::temp_directory_path() / ("snip_heavy_headers_" + std::to_string(::getpid()));
    fs::create_directories(root / "play");
    fs::create_directories(root / "engine/physics");
    std::ofstream(root / "play/Thing.h") << "#pragma once\n#include \"engine/data/Codec.h\"\n";
    std::ofstream(root / "play/Thing.cpp") << "#include \"engine/data/Registry.h\"\n";
    std::ofstream(root / "engine/physics/Body.h") << "#include <box2d/box2d.h>\n";
    std::ofstream(root / "engine/physics/Body.cpp") << "#include <box2d/box2d.h>\n";
    std::vector<std::string> misplaced = MisplacedIncludes(root);
    fs::remove_all(root);
    std::sort(misplaced.begin(), misplaced.end());
    EXPECT_EQ(misplaced, (std::vector<std::string>{"engine/physics/Body.h: #include <box2d/box2d.h>",
                                                   "play/Thing.h: #include \"engine/data/Codec.h\""}));
}

}  // namespace
}  // namespace snip
