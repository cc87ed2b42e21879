// Where the game's content (data/: scenes, templates, art, sounds) and the
// player's saved data live.
#pragma once
#include <string>

namespace snip {

struct Paths {
    /// The content folder. Found from SNIPSNACK_CONTENT, else beside the program
    /// (../data from build/), else ./data.
    static std::string content;
    /// The saved-data folder: --data-dir, else $XDG_DATA_HOME/snipsnack, else ~/.local/share/snipsnack.
    static std::string saveDir;

    /// Fills `content` from the program path (argv[0]) when it is empty.
    static void FindContent(const std::string& programPath);
    /// Fills `saveDir` with the default when it is empty, and creates the folder.
    static void PrepareSaveDir();
};

}  // namespace snip
