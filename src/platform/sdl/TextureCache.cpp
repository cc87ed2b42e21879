#include "platform/sdl/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace snip {
namespace {
constexpr int kMaxSide = 4096;  // pixels; larger requests are scaled down

// SDL_image 2.6 leaks the parsed drawing of an SVG that has no size (a broken file):
// a few bytes once per such file, which the loader remembers. Tell the leak checker.
SDL_Surface* LoadSvg(SDL_RWops* rw) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler keepQuiet;
#endif
    return IMG_LoadSVG_RW(rw);
}

bool EndsWith(const std::string& s, const char* tail) {
    std::string t = tail;
    if (s.size() < t.size()) return false;
    return std::equal(t.rbegin(), t.rend(), s.rbegin(), [](char a, char b) { return a == std::tolower(b); });
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string artFolder)
    : renderer_(renderer), folder_(std::move(artFolder)) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    textures_.clear();
}

std::string TextureCache::PathOf(const std::string& file) const {
    if (!file.empty() && file[0] == '/') return file;
    return folder_ + "/" + file;
}

TextureCache::Source& TextureCache::SourceOf(const std::string& file) {
    auto it = sources_.find(file);
    if (it != sources_.end()) return it->second;
    Source& s = sources_[file];
    std::string path = PathOf(file);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Art file not found: " + path + "; a magenta placeholder is drawn");
        return s;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    s.bytes = buf.str();
    s.svg = EndsWith(file, ".svg");
    // Load once at the natural size: it checks the file and gives its proportions.
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
    SDL_Surface* surf = s.svg ? LoadSvg(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!surf || surf->w <= 0 || surf->h <= 0) {
        Log::Warning("Art file could not be read: " + path + " (" + IMG_GetError() + "); a magenta placeholder is drawn");
        if (surf) SDL_FreeSurface(surf);
        s.bytes.clear();
        return s;
    }
    s.width = surf->w;
    s.height = surf->h;
    s.ok = true;
    SDL_FreeSurface(surf);
    if (!s.svg) s.bytes.clear();  // bitmaps are made once, at their own size
    return s;
}

bool TextureCache::NaturalSize(const std::string& file, int& w, int& h) {
    Source& s = SourceOf(file);
    w = s.width;
    h = s.height;
    return s.ok;
}

SDL_Texture* TextureCache::Make(const std::string& file, Source& src, int w, int h) {
    SDL_Surface* surf = nullptr;
    if (src.svg) {
        SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
        surf = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
    } else {
        surf = IMG_Load(PathOf(file).c_str());
    }
    if (!surf) {
        Log::Warning("Art file could not be rasterised: " + PathOf(file) + " (" + IMG_GetError() + ")");
        src.ok = false;
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surf);
    SDL_FreeSurface(surf);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    return tex;
}

SDL_Texture* TextureCache::Get(const std::string& file, int w, int h) {
    if (file.empty()) return nullptr;
    Source& src = SourceOf(file);
    if (!src.ok) return nullptr;
    if (!src.svg) {
        w = h = 0;  // one texture at the bitmap's size
    } else {
        w = std::clamp(w, 1, kMaxSide);
        h = std::clamp(h, 1, kMaxSide);
    }
    auto key = std::make_tuple(file, w, h);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        SDL_Texture* tex = Make(file, src, w, h);
        if (!tex) return nullptr;
        it = textures_.emplace(key, Entry{tex, frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

void TextureCache::EndFrame(int keepFrames) {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > keepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace snip
