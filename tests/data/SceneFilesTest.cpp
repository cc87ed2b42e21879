// The shipped scene files stay small: a scene that repeats an object many times places
// copies of a template (data/templates) instead of writing each copy out in full, so no
// file in data/scenes is over 100 KB.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace snip {
namespace {

namespace fs = std::filesystem;

TEST(SceneFiles, NoSceneFileIsOverOneHundredKilobytes) {
    constexpr std::uintmax_t kMaxBytes = 100 * 1024;
    const fs::path scenes = fs::path(SNIP_SOURCE_DIR) / "data" / "scenes";
    int seen = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(scenes)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        ++seen;
        EXPECT_LE(e.file_size(), kMaxBytes) << e.path().filename() << " is " << e.file_size() / 1024 << " KB";
    }
    EXPECT_GE(seen, 7) << "the scene list's scenes were not found in " << scenes;
}

}  // namespace
}  // namespace snip
