#include "platform/sdl/TextCache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"

namespace snip {
namespace {
// The rounded font of the art direction first, then common fallbacks.
const char* kDefaultFonts[] = {
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
    "/usr/share/fonts/opentype/quicksand/Quicksand-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
};

bool Exists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    ttf_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttf_) Log::Warning(std::string("Text is not drawn: SDL_ttf did not start (") + TTF_GetError() + ")");
}

TextCache::~TextCache() {
    for (auto& [k, e] : labels_)
        if (e.label.texture) SDL_DestroyTexture(e.label.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    // TTF stays initialised: another cache may still use it, and quitting it twice is harmless at exit.
}

std::string TextCache::FindFont(const std::string& name) {
    if (name.empty()) {
        for (const char* p : kDefaultFonts)
            if (Exists(p)) return p;
        return {};
    }
    if (Exists(name)) return name;
    // A font named by its file's stem, anywhere under the system font folders.
    std::string want = Lower(name);
    std::error_code ec;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const auto& p = it->path();
            std::string ext = Lower(p.extension().string());
            if ((ext == ".ttf" || ext == ".otf") && Lower(p.stem().string()) == want) return p.string();
        }
    }
    return FindFont("");
}

TTF_Font* TextCache::FontOf(const std::string& name, int pixelSize) {
    auto key = std::make_pair(name, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    static std::set<std::string> warned;
    std::string path = FindFont(name);
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && warned.insert(name).second)
        Log::Warning("Font '" + (name.empty() ? std::string("default") : name) + "' not found" +
                     (path.empty() ? std::string() : " (" + path + ": " + TTF_GetError() + ")") + "; text is not drawn");
    fonts_[key] = f;
    return f;
}

TextCache::Label TextCache::Get(const std::string& font, int pixelSize, int wrapWidth, Align align,
                                const std::string& text) {
    if (!ttf_ || text.empty() || pixelSize <= 0) return {};
    pixelSize = std::min(pixelSize, 512);
    auto key = std::make_tuple(font, pixelSize, wrapWidth, static_cast<int>(align), text);
    if (auto it = labels_.find(key); it != labels_.end()) {
        it->second.lastUsed = frame_;
        return it->second.label;
    }
    Entry e;
    e.lastUsed = frame_;
    if (TTF_Font* f = FontOf(font, pixelSize)) {
        SDL_Color white{255, 255, 255, 255};
        TTF_SetFontWrappedAlign(f, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                                       : TTF_RenderUTF8_Blended(f, text.c_str(), white);
        if (s) {
            e.label.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.label.width = s->w;
            e.label.height = s->h;
            SDL_FreeSurface(s);
            if (e.label.texture) SDL_SetTextureBlendMode(e.label.texture, SDL_BLENDMODE_BLEND);
            ++rasterised_;
        }
    }
    labels_.emplace(key, e);
    return e.label;
}

void TextCache::EndFrame(int keepFrames) {
    ++frame_;
    if (frame_ % 30 != 0) return;
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (frame_ - it->second.lastUsed > keepFrames) {
            if (it->second.label.texture) SDL_DestroyTexture(it->second.label.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace snip
