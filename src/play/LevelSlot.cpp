/*
 * Turns a level's JSON file into objects under the slot's transform, at most once per slot, and
 * keeps the file's text and any error line for later readers.
 */
#include "play/LevelSlot.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Codec.h"
#include "play/LevelBuilder.h"
#include "play/LevelFile.h"

namespace snip {

std::string ReadLevelSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void LevelSlot::Awake() { Build(); }

bool LevelSlot::Build() {
    if (tried_) return built_;
    // Set before any work, so a failed build is not repeated: Awake after a failed Build just gets
    // false again.
    tried_ = true;
    file_ = LevelFile::PathOf(level);
    source_ = ReadLevelSource(file_);
    LevelLoad load = LevelFile::Load(file_);
    if (!load) {
        error_ = load.error;
        Log::Error(error_);
        return false;
    }
    try {
        LevelBuilder::Build(*gameObject()->scene(), *load.data, transform());
    } catch (const LoadError& e) {
        error_ = e.what();
        Log::Error(error_);
        return false;
    }
    built_ = true;
    return true;
}

}  // namespace snip
