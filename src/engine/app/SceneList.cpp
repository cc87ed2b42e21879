/*
 * Reads the ordered scene names from the index file and looks them up by name or by position,
 * which is the build index.
 */
#include "engine/app/SceneList.h"

#include "engine/data/Codec.h"
#include "engine/data/JsonFile.h"

namespace snip {

SceneList SceneList::Load(const std::string& indexFile) {
    Json j = ReadJsonFile(indexFile);
    ReadContext ctx(indexFile);
    if (!j.is_object() || !j.contains("scenes")) ctx.Fail("an object with \"scenes\": [names]", j);
    auto scope = ctx.At("scenes");
    std::vector<std::string> names;
    Codec<std::vector<std::string>>::Read(j["scenes"], names, ctx);
    // "data/scenes/index.json" gives "data/scenes". A bare "index.json" gives an empty folder,
    // replaced by "." so that FileOf doesn't build a path from the root.
    std::string folder = indexFile.substr(0, indexFile.find_last_of('/') == std::string::npos ? 0 : indexFile.find_last_of('/'));
    if (folder.empty()) folder = ".";
    SceneList list(folder, std::move(names));
    list.indexFile_ = indexFile;
    return list;
}

std::optional<int> SceneList::IndexOf(const std::string& name) const {
    // A name listed twice gives its first index.
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<std::string> SceneList::NameOf(int i) const {
    if (i < 0 || i >= static_cast<int>(names_.size())) return std::nullopt;
    return names_[static_cast<size_t>(i)];
}

}  // namespace snip
