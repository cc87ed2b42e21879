// `TextureCache`: the art files of data/art/ as textures. SVG files are
// rasterised at the size they are drawn at for the window's pixel density and
// kept; textures unused for a while are freed (after a resize, the old sizes go).
// A missing or broken file gives one warning naming it and a null texture, which
// the drawing code shows as a magenta box.
#pragma once
#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace snip {

class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, std::string artFolder);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The file (relative to the art folder, or absolute) rasterised at w x h pixels
    /// (bitmaps keep their own size); null when it cannot be loaded.
    SDL_Texture* Get(const std::string& file, int w, int h);
    /// The drawing's own size in its units (SVG width and height); false when unloadable.
    bool NaturalSize(const std::string& file, int& w, int& h);

    /// Call once per drawn frame: frees textures not used for `keepFrames` frames.
    void EndFrame(int keepFrames = 300);
    void Clear();
    size_t textureCount() const { return textures_.size(); }

private:
    struct Source {
        bool ok = false;
        bool svg = false;
        std::string bytes;  // the file's content, kept to rasterise at new sizes
        int width = 0, height = 0;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };
    Source& SourceOf(const std::string& file);
    std::string PathOf(const std::string& file) const;
    SDL_Texture* Make(const std::string& file, Source& src, int w, int h);

    SDL_Renderer* renderer_;
    std::string folder_;
    std::unordered_map<std::string, Source> sources_;
    std::map<std::tuple<std::string, int, int>, Entry> textures_;
    long frame_ = 0;
};

}  // namespace snip
