// `TextCache`: interface labels as textures through SDL2_ttf. A label is
// rasterised once per (font, pixel size, wrap width, string) and kept while it is
// drawn, so no text is rasterised per frame. Fonts are found at run time: the
// game's rounded font when installed, else a fallback.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace snip {

class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Label {
        SDL_Texture* texture = nullptr;  // white text; tinted by the vertex colour
        int width = 0, height = 0;
    };
    /// Line alignment of wrapped labels.
    enum class Align { Left, Center, Right };
    /// The label, wrapped at `wrapWidth` pixels (0: one line); an empty texture when
    /// the string is empty or there is no font.
    Label Get(const std::string& font, int pixelSize, int wrapWidth, Align align, const std::string& text);

    /// The file a font name resolves to (empty name: the default); empty when none is found.
    static std::string FindFont(const std::string& name);

    /// Call once per drawn frame: frees labels not drawn for `keepFrames` frames.
    void EndFrame(int keepFrames = 120);
    size_t labelCount() const { return labels_.size(); }
    /// Labels rasterised since the start (a test and the bench watch it stay still).
    long rasterised() const { return rasterised_; }

private:
    TTF_Font* FontOf(const std::string& name, int pixelSize);
    struct Entry {
        Label label;
        long lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    bool ttf_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int, int, std::string>, Entry> labels_;
    long frame_ = 0;
    long rasterised_ = 0;
};

}  // namespace snip
