/*
 * Settles the content and save folders, filling each shared path only while it is empty, so a
 * value set beforehand wins.
 */
#include "engine/app/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace snip {

std::string Paths::content;
std::string Paths::saveDir;

void Paths::FindContent(const std::string& programPath) {
    namespace fs = std::filesystem;
    if (!content.empty()) return;
    if (const char* env = std::getenv("SNIPSNACK_CONTENT"); env && *env) {
        content = env;
        return;
    }
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(programPath), ec);
    // Climbs from the program's folder towards the root: for /g/build/snip it looks in
    // /g/build/data, then in /g/data.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "data" / "scenes" / "index.json", ec)) {
            content = (dir / "data").string();
            return;
        }
        // The root is its own parent, so the loop would never end without this.
        if (dir == dir.root_path()) break;
    }
    // Relative, so it depends on the working directory.
    content = "data";
}

void Paths::PrepareSaveDir() {
    namespace fs = std::filesystem;
    if (saveDir.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) saveDir = std::string(xdg) + "/snipsnack";
        else if (const char* home = std::getenv("HOME"); home && *home) saveDir = std::string(home) + "/.local/share/snipsnack";
        else saveDir = ".snipsnack";
    }
    std::error_code ec;
    fs::create_directories(saveDir, ec);
}

}  // namespace snip
