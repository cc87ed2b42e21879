#include "platform/sdl/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "platform/sdl/WorkerJobs.h"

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

// A length in user units ("240", "240px", "153.6"); false for other units.
bool ParseLength(const std::string& v, double& out) {
    const char* p = v.c_str();
    char* end = nullptr;
    out = std::strtod(p, &end);
    if (end == p || !(out > 0)) return false;
    std::string unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    return unit.empty() || unit == "px";
}

}  // namespace

bool TextureCache::SvgHeaderSize(const std::string& text, int& w, int& h) {
    size_t at = 0;
    for (;;) {
        at = text.find("<svg", at);
        if (at == std::string::npos) return false;
        char next = at + 4 < text.size() ? text[at + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>') break;
        at += 4;
    }
    size_t close = text.find('>', at);
    if (close == std::string::npos) return false;
    std::map<std::string, std::string> attrs;
    size_t i = at + 4;
    while (i < close) {
        while (i < close && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t nameStart = i;
        while (i < close && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::string name = text.substr(nameStart, i - nameStart);
        while (i < close && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= close || text[i] != '=') {
            if (name.empty()) ++i;
            continue;
        }
        ++i;
        while (i < close && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= close || (text[i] != '"' && text[i] != '\'')) return false;
        char quote = text[i++];
        size_t valueEnd = text.find(quote, i);
        if (valueEnd == std::string::npos || valueEnd > close) return false;
        attrs[name] = text.substr(i, valueEnd - i);
        i = valueEnd + 1;
    }
    double fw = 0, fh = 0;
    bool haveW = attrs.count("width") && ParseLength(attrs["width"], fw);
    bool haveH = attrs.count("height") && ParseLength(attrs["height"], fh);
    if (attrs.count("width") && !haveW) return false;
    if (attrs.count("height") && !haveH) return false;
    if (!haveW || !haveH) {
        auto vb = attrs.find("viewBox");
        if (vb == attrs.end()) return false;
        double x, y, vw, vh;
        std::string s = vb->second;
        std::replace(s.begin(), s.end(), ',', ' ');
        std::istringstream nums(s);
        if (!(nums >> x >> y >> vw >> vh) || !(vw > 0) || !(vh > 0)) return false;
        if (!haveW) fw = vw;
        if (!haveH) fh = vh;
    }
    w = static_cast<int>(std::ceil(fw));
    h = static_cast<int>(std::ceil(fh));
    return w > 0 && h > 0;
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string artFolder, int workers)
    : renderer_(renderer), folder_(std::move(artFolder)) {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

TextureCache::~TextureCache() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    for (auto& [key, job] : pending_)
        if (job->surface) SDL_FreeSurface(job->surface);
    pending_.clear();
    pendingBytes_ = 0;
    Clear();
}

void TextureCache::Clear() {
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    textures_.clear();
    bytes_ = 0;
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
    auto bytes = std::make_shared<std::string>(buf.str());
    s.svg = EndsWith(file, ".svg");
    // The size is in an SVG's header: no need to rasterise it to learn it.
    if (s.svg && SvgHeaderSize(*bytes, s.width, s.height)) {
        s.bytes = bytes;
        s.ok = true;
        return s;
    }
    // Otherwise load once at the natural size: it checks the file and gives its proportions.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* surf = s.svg ? LoadSvg(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!surf || surf->w <= 0 || surf->h <= 0) {
        Log::Warning("Art file could not be read: " + path + " (" + IMG_GetError() + "); a magenta placeholder is drawn");
        if (surf) SDL_FreeSurface(surf);
        return s;
    }
    s.width = surf->w;
    s.height = surf->h;
    s.ok = true;
    SDL_FreeSurface(surf);
    if (s.svg) s.bytes = bytes;  // bitmaps are made once, at their own size
    return s;
}

bool TextureCache::NaturalSize(const std::string& file, int& w, int& h) {
    Source& s = SourceOf(file);
    w = s.width;
    h = s.height;
    return s.ok;
}

SDL_Surface* TextureCache::Rasterise(const std::string& file, Source& src, int w, int h) {
    SDL_Surface* surf = nullptr;
    if (src.svg) {
        SDL_RWops* rw = SDL_RWFromConstMem(src.bytes->data(), static_cast<int>(src.bytes->size()));
        surf = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
    } else {
        surf = IMG_Load(PathOf(file).c_str());
    }
    if (!surf) {
        Log::Warning("Art file could not be rasterised: " + PathOf(file) + " (" + IMG_GetError() + ")");
        src.ok = false;
    }
    return surf;
}

SDL_Texture* TextureCache::Upload(const Key& key, SDL_Surface* surf) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surf);
    int w = surf->w, h = surf->h;
    SDL_FreeSurface(surf);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Entry e{tex, static_cast<size_t>(w) * static_cast<size_t>(h) * 4, frame_};
    bytes_ += e.bytes;
    textures_[key] = e;
    return tex;
}

namespace {
// Within a pixel or two (1 %) on both sides: drawn at the asked size, the difference
// does not show, and it saves a rasterisation.
bool CloseSize(int a, int b) { return std::abs(a - b) <= std::max(2, b / 100); }

// Pixels of a w x h picture (4 bytes each, as surfaces and textures hold them).
size_t PixelBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
size_t JobBytes(const std::tuple<std::string, int, int>& key) { return PixelBytes(std::get<1>(key), std::get<2>(key)); }

template <class Map>
auto FindNear(Map& map, const std::string& file, int w, int h) {
    auto exact = map.find(typename Map::key_type{file, w, h});
    if (exact != map.end()) return exact;
    for (auto it = map.lower_bound(typename Map::key_type{file, 0, 0}); it != map.end() && std::get<0>(it->first) == file; ++it)
        if (CloseSize(std::get<1>(it->first), w) && CloseSize(std::get<2>(it->first), h)) return it;
    return map.end();
}
}  // namespace

// A texture of the file within a pixel or two of w x h.
TextureCache::Entry* TextureCache::Near(const std::string& file, int w, int h) {
    auto it = FindNear(textures_, file, w, h);
    return it == textures_.end() ? nullptr : &it->second;
}

// The texture of prefetched art of the file at (about) w x h now: waits for a worker
// that has begun it, or rasterises it here when it is still queued. A near size
// counts as for made textures: the UI and the world ask for a full-screen picture
// a pixel apart, and rasterising it again beside the worker doubles the wait.
SDL_Texture* TextureCache::FinishPending(const std::string& file, int w, int h) {
    auto it = FindNear(pending_, file, w, h);
    if (it == pending_.end()) return nullptr;
    Key key = it->first;
    std::shared_ptr<Job> job = it->second;
    const bool mine = ClaimOrAwait(mutex_, finished_, queue_, job);
    Source& src = SourceOf(std::get<0>(key));
    SDL_Surface* surf = TakeFinished(job);
    if (mine) {
        ++madeOnDemand_;
        surf = Rasterise(std::get<0>(key), src, std::get<1>(key), std::get<2>(key));
    } else if (!surf) {
        Log::Warning("Art file could not be rasterised: " + PathOf(std::get<0>(key)) + " (" + job->error + ")");
        src.ok = false;
    }
    return surf ? Upload(key, surf) : nullptr;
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
    Key key{file, w, h};
    auto it = textures_.find(key);
    Entry* e = it != textures_.end() ? &it->second : (src.svg ? Near(file, w, h) : nullptr);
    if (!e) {
        SDL_Texture* tex = FinishPending(file, w, h);
        if (tex) {
            e = Near(file, w, h);
        } else if (src.ok) {
            SDL_Surface* surf = Rasterise(file, src, w, h);
            if (!surf) return nullptr;
            ++madeOnDemand_;
            if (!Upload(key, surf)) return nullptr;
            e = &textures_[key];
        }
        if (!e) return nullptr;
    }
    e->lastUsed = frame_;
    return e->texture;
}

void TextureCache::Prefetch(const std::string& file, int w, int h) {
    if (file.empty()) return;
    Source& src = SourceOf(file);
    if (!src.ok || !src.svg) return;
    w = std::clamp(w, 1, kMaxSide);
    h = std::clamp(h, 1, kMaxSide);
    Key key{file, w, h};
    if (Near(file, w, h) || FindNear(pending_, file, w, h) != pending_.end()) return;
    // Past the budget it would be freed again before it is drawn: it waits for its first draw.
    if (bytes_ + pendingBytes_ + PixelBytes(w, h) > budget_) return;
    pendingBytes_ += PixelBytes(w, h);
    auto job = std::make_shared<Job>();
    job->key = key;
    job->bytes = src.bytes;
    pending_[key] = job;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
}

void TextureCache::DropQueued() {
    std::lock_guard lock(mutex_);
    for (const auto& job : queue_) {
        pending_.erase(job->key);
        pendingBytes_ -= JobBytes(job->key);
    }
    queue_.clear();
}

SDL_Surface* TextureCache::TakeFinished(const std::shared_ptr<Job>& job) {
    pending_.erase(job->key);
    pendingBytes_ -= JobBytes(job->key);
    SDL_Surface* surf = nullptr;
    {
        std::lock_guard lock(mutex_);
        surf = job->surface;
        job->surface = nullptr;
    }
    return surf;
}

// Rasterises one prefetched picture (on a worker, or on the drawing thread when the
// cache has none).
void TextureCache::RunJob(Job& job) {
    SDL_RWops* rw = SDL_RWFromConstMem(job.bytes->data(), static_cast<int>(job.bytes->size()));
    SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, std::get<1>(job.key), std::get<2>(job.key));
    SDL_RWclose(rw);
    std::string error = surf ? "" : IMG_GetError();
    {
        std::lock_guard lock(mutex_);
        job.surface = surf;
        job.error = std::move(error);
        job.done = true;
    }
    finished_.notify_all();
}

void TextureCache::Work() {
    while (std::shared_ptr<Job> job = NextJob(mutex_, wake_, queue_, stop_)) RunJob(*job);
}

void TextureCache::BeginFrame(double budgetMs) {
    if (pending_.empty()) return;
    auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // Without workers the queue is worked off here, a picture or a few per frame.
    if (workers_.empty()) {
        while (!queue_.empty()) {
            std::shared_ptr<Job> job = queue_.front();
            queue_.pop_front();
            job->started = true;
            RunJob(*job);
            if (elapsedMs() >= budgetMs) break;
        }
    }
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, job] : pending_)
            if (job->done) ready.push_back(job);
    }
    for (auto& job : ready) {
        if (SDL_Surface* surf = TakeFinished(job)) {
            Upload(job->key, surf);
        } else {
            Source& src = SourceOf(std::get<0>(job->key));
            Log::Warning("Art file could not be rasterised: " + PathOf(std::get<0>(job->key)) + " (" + job->error + ")");
            src.ok = false;
        }
        if (elapsedMs() >= budgetMs) break;
    }
}

void TextureCache::EndFrame() {
    ++frame_;
    if (bytes_ <= budget_) return;
    std::vector<std::map<Key, Entry>::iterator> byAge;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) byAge.push_back(it);
    std::sort(byAge.begin(), byAge.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : byAge) {
        if (bytes_ <= budget_ || it->second.lastUsed >= frame_ - 1) break;  // never what this frame drew
        SDL_DestroyTexture(it->second.texture);
        bytes_ -= it->second.bytes;
        textures_.erase(it);
    }
}

}  // namespace snip
