/*
 * Turns strings into textures in two steps: Render makes a surface, on the worker or the drawing
 * thread, and Get uploads it on the drawing thread. Prefetch puts a job both in `pending_`, where
 * Get looks for it, and in `queue_`, from which Work or WorkQueued takes it. A finished job holds
 * its surface until Get takes it over, or EndFrame or the destructor frees it. While a worker
 * runs, `mutex_` guards the queue and the jobs' progress; the label map and frame counters belong
 * to the drawing thread.
 */
#include "platform/sdl/TextCache.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "platform/sdl/WorkerJobs.h"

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

// Opening and closing fonts goes through SDL_ttf's one FreeType library, which
// does not allow two threads at once; each font object is used by one thread only.
std::mutex& FontMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, bool worker) : renderer_(renderer) {
    // SDL_ttf may already be running for another user. If it cannot start, Get and Prefetch return
    // early, so no worker is needed.
    ttf_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttf_) Log::Warning(std::string("Text is not drawn: SDL_ttf did not start (") + TTF_GetError() + ")");
    if (ttf_ && worker) worker_ = std::thread([this] { Work(); });
}

TextCache::~TextCache() {
    if (worker_.joinable()) {
        {
            // `stop_` changes under the mutex so that a worker about to wait cannot miss it, and
            // the emptied queue leaves it at most the job in hand. The join comes before the
            // surfaces are freed, as the worker may still be storing one.
            std::lock_guard lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        worker_.join();
    }
    for (auto& [k, job] : pending_)
        if (job->surface) SDL_FreeSurface(job->surface);
    for (auto& [k, e] : labels_)
        if (e.label.texture) SDL_DestroyTexture(e.label.texture);
    CloseFonts(fonts_);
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
        // With an error code, a missing or unreadable folder ends the walk of that root instead of
        // throwing.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const auto& p = it->path();
            std::string ext = Lower(p.extension().string());
            if ((ext == ".ttf" || ext == ".otf") && Lower(p.stem().string()) == want) return p.string();
        }
    }
    // An unknown name falls back to the default fonts. The empty name returns earlier, so the
    // recursion ends after one step.
    return FindFont("");
}

TTF_Font* TextCache::FontOf(Fonts& fonts, const std::string& name, int pixelSize, bool warn) {
    auto key = std::make_pair(name, pixelSize);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    std::string path = FindFont(name);
    // The lookup above needs no lock because each thread passes its own map. The lock covers
    // opening the font and also `warned`, which the threads share.
    std::lock_guard lock(FontMutex());
    static std::set<std::string> warned;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && warn && warned.insert(name).second)
        Log::Warning("Font '" + (name.empty() ? std::string("default") : name) + "' not found" +
                     (path.empty() ? std::string() : " (" + path + ": " + TTF_GetError() + ")") + "; text is not drawn");
    // A null is stored too, so a missing font is not searched for on disk again for each label.
    fonts[key] = f;
    return f;
}

void TextCache::CloseFonts(Fonts& fonts) {
    std::lock_guard lock(FontMutex());
    for (auto& [k, f] : fonts)
        if (f) TTF_CloseFont(f);
    fonts.clear();
}

SDL_Surface* TextCache::Render(Fonts& fonts, const Key& key, bool warn) {
    const auto& [font, pixelSize, wrapWidth, align, text] = key;
    TTF_Font* f = FontOf(fonts, font, pixelSize, warn);
    if (!f) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    // One font object serves labels of different alignments, so the alignment is set before each
    // render.
    TTF_SetFontWrappedAlign(f, align == static_cast<int>(Align::Left)    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == static_cast<int>(Align::Right) ? TTF_WRAPPED_ALIGN_RIGHT
                                                                         : TTF_WRAPPED_ALIGN_CENTER);
    return wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                         : TTF_RenderUTF8_Blended(f, text.c_str(), white);
}

TextCache::Key TextCache::MakeKey(const std::string& font, int pixelSize, int wrapWidth, Align align,
                                  const std::string& text) {
    // Sizes above 512 share one key: requests for 600 and 700 both give the 512 label, with that
    // label's width and height.
    return std::make_tuple(font, std::min(pixelSize, 512), wrapWidth, static_cast<int>(align), text);
}

TextCache::Label TextCache::Get(const std::string& font, int pixelSize, int wrapWidth, Align align,
                                const std::string& text) {
    if (!ttf_ || text.empty() || pixelSize <= 0) return {};
    Key key = MakeKey(font, pixelSize, wrapWidth, align, text);
    if (auto it = labels_.find(key); it != labels_.end()) {
        it->second.lastUsed = frame_;
        return it->second.label;
    }
    const auto start = std::chrono::steady_clock::now();
    SDL_Surface* s = nullptr;
    if (auto it = pending_.find(key); it != pending_.end()) {
        // The local pointer keeps the job alive once it has left `pending_`. From here its surface
        // is this call's to free, since EndFrame and the destructor free what `pending_` still
        // lists.
        std::shared_ptr<Job> job = it->second;
        pending_.erase(it);
        const bool mine = ClaimOrAwait(mutex_, finished_, queue_, job);
        if (mine) ++renderedOnDemand_;
        s = mine ? Render(fonts_, key, true) : job->surface;
        if (!s && !mine) s = Render(fonts_, key, true);  // the worker keeps quiet (the log is this thread's): say why here
    } else {
        s = Render(fonts_, key, true);
    }
    Entry e;
    e.lastUsed = frame_;
    if (s) {
        e.label.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.label.width = s->w;
        e.label.height = s->h;
        SDL_FreeSurface(s);
        if (e.label.texture) SDL_SetTextureBlendMode(e.label.texture, SDL_BLENDMODE_BLEND);
        ++rasterised_;
    }
    // A label without a texture is stored as well, so a failed render is not repeated at each
    // draw.
    labels_.emplace(key, e);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    atDrawMs_ += ms;
    frameMs_ += ms;
    ++madeThisFrame_;
    return e.label;
}

void TextCache::Prefetch(const std::string& font, int pixelSize, int wrapWidth, Align align, const std::string& text,
                         int keepFrames) {
    if (!ttf_ || text.empty() || pixelSize <= 0) return;
    Key key = MakeKey(font, pixelSize, wrapWidth, align, text);
    if (labels_.count(key)) return;
    if (auto it = pending_.find(key); it != pending_.end()) {
        // `keep` counts from the first request. Asked at frame 100 and again at frame 400 for 50
        // frames, it becomes at least 400 - 100 + 50 = 350, which lasts until frame 450.
        it->second->keep = std::max(it->second->keep, frame_ - it->second->asked + keepFrames);
        return;
    }
    auto job = std::make_shared<Job>();
    job->key = key;
    job->asked = frame_;
    job->keep = keepFrames;
    pending_[key] = job;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
}

void TextCache::WorkQueued(double budgetMs) {
    // A frame that drew new labels (a scene's first, a panel opening) has paid enough.
    if (worker_.joinable() || madeThisFrame_ > 0) return;
    // The first label runs whatever the budget. At 0.9 ms each with a budget of 2 ms, the third
    // starts at 1.8 and the loop stops at 2.7. The queue is used without the lock because no
    // worker exists here.
    while (!queue_.empty() && (madeThisFrame_ == 0 || frameMs_ < budgetMs)) {
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        job->started = true;
        SDL_Surface* surface = Render(fonts_, job->key, true);
        {
            std::lock_guard lock(mutex_);
            job->surface = surface;
            job->done = true;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        aheadMs_ += ms;
        frameMs_ += ms;
        ++madeThisFrame_;
    }
}

size_t TextCache::readyCount() {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    // A job that failed counts as well: it is done, with a null surface.
    for (auto& [key, job] : pending_) n += job->done ? 1 : 0;
    return n;
}

void TextCache::Work() {
    Fonts fonts;  // this thread's own: a font object is not shared between threads
    while (std::shared_ptr<Job> job = NextJob(mutex_, wake_, queue_, stop_)) {
        // Rendering happens outside the lock, so the drawing thread can go on queueing labels
        // meanwhile.
        SDL_Surface* s = Render(fonts, job->key, false);
        {
            std::lock_guard lock(mutex_);
            job->surface = s;
            job->done = true;
        }
        finished_.notify_all();
    }
    CloseFonts(fonts);
}

void TextCache::EndFrame(int keepFrames) {
    ++frame_;
    frameMs_ = 0;
    madeThisFrame_ = 0;
    // Sweeps run every 30th frame, so labels can outlive the limit a little: with 120, one last
    // drawn at frame 100 is too old from 221 and goes at 240.
    if (frame_ % 30 != 0) return;
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (frame_ - it->second.lastUsed > keepFrames) {
            if (it->second.label.texture) SDL_DestroyTexture(it->second.label.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
    // Prefetched labels nothing drew: dropped like unused ones (one the worker is on stays until it is done).
    std::lock_guard lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        std::shared_ptr<Job> job = it->second;
        // A job being rendered is skipped because the worker will still store a surface in it,
        // which nothing would free once the job had left the map.
        if (frame_ - job->asked <= std::max<long>(keepFrames, job->keep) || (job->started && !job->done)) {
            ++it;
            continue;
        }
        // An unstarted job must leave the queue too, or it would be rendered later into a surface
        // that nothing frees.
        if (!job->started) std::erase(queue_, job);
        if (job->surface) SDL_FreeSurface(job->surface);
        it = pending_.erase(it);
    }
}

}  // namespace snip
