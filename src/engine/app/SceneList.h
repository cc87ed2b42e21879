// The scene list (data/scenes/index.json): scene names in build order. Build
// index 0 is the first scene the game opens.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace snip {

class SceneList {
public:
    /// Reads {"scenes": ["First", "SelectLevel", ...]} from `indexFile`; scene files
    /// lie beside it as NAME.json. Throws LoadError on bad content.
    static SceneList Load(const std::string& indexFile);
    SceneList() = default;
    SceneList(std::string folder, std::vector<std::string> names) : folder_(std::move(folder)), names_(std::move(names)) {}

    const std::vector<std::string>& names() const { return names_; }
    std::optional<int> IndexOf(const std::string& name) const;
    std::optional<std::string> NameOf(int buildIndex) const;
    /// Path of the scene file for a listed name.
    std::string FileOf(const std::string& name) const { return folder_ + "/" + name + ".json"; }
    const std::string& folder() const { return folder_; }
    /// The index file the list was read from (for messages).
    const std::string& indexFile() const { return indexFile_; }

private:
    std::string folder_;
    std::vector<std::string> names_;
    std::string indexFile_;
};

}  // namespace snip
