// Plays a fixture level in the headless program: the level as level 1 of a copy of the
// game's content, an input script, a fresh saved-data folder.
#pragma once
#include <fstream>
#include <string>

#include "play/LevelFixture.h"
#include "support/RunProgram.h"

namespace snip::test {

/// Runs `level` (level file JSON) in normal mode with `script` for `frames` frames.
inline ProgramRun PlayLevelHeadless(const std::string& contentName, const std::string& level, const std::string& script,
                                    int frames = 480) {
    TempContent content(contentName);
    content.WriteLevel("001", level);
    std::string path = content.dir() + "/solution.txt";
    std::ofstream(path) << script;
    return RunProgram({"--headless", "--content", content.dir(), "--level", "1", "--mode", "normal", "--input", path,
                       "--frames", std::to_string(frames), "--data-dir", content.dir() + "/save"});
}

}  // namespace snip::test
