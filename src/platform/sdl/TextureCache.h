// `TextureCache`: the art files of data/art/ as textures. SVG files are
// rasterised at the size they are drawn at for the window's pixel density.
// Art can be asked for ahead (Prefetch): worker threads rasterise it into
// surfaces, and BeginFrame uploads the finished ones on the main thread, so a
// scene's first frame finds its textures made. Without workers (a build without
// threads) BeginFrame rasterises the asked-for art itself, a little each frame. Art drawn before its turn came
// is rasterised at once. A texture already made within a pixel or two of a
// requested size serves it. Textures stay for the whole run, up to a memory
// budget: past it the least recently drawn go first. Prefetching stops at the
// budget: art past it is made when first drawn, not made ahead only to be freed.
// A missing or broken file gives one warning naming it and a null texture, which
// the drawing code shows as a magenta box.
#pragma once
#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace snip {

class TextureCache {
public:
    /// Default memory budget of the kept textures: 64 MiB of pixels.
    static constexpr size_t kDefaultBudget = size_t{64} << 20;

    /// `workers`: threads rasterising prefetched art (0: BeginFrame rasterises it,
    /// within its budget, on the calling thread).
    /// `renderer` may be null at first (art prefetched while the window opens): set it
    /// with SetRenderer before the first Get or BeginFrame.
    TextureCache(SDL_Renderer* renderer, std::string artFolder, int workers = 2);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The file (relative to the art folder, or absolute) rasterised at w x h pixels
    /// (bitmaps keep their own size); null when it cannot be loaded.
    SDL_Texture* Get(const std::string& file, int w, int h);
    /// The drawing's own size in its units (SVG width and height); false when unloadable.
    bool NaturalSize(const std::string& file, int& w, int& h);

    /// Asks for the file at w x h ahead of its use: rasterised by a worker, uploaded
    /// by BeginFrame. Nothing when it is made, asked for already or unloadable.
    void Prefetch(const std::string& file, int w, int h);
    /// Call at the start of each drawn frame: uploads finished surfaces for about
    /// `budgetMs` milliseconds (at least one when any is waiting); without workers it
    /// first rasterises queued art for that long (at least one picture).
    void BeginFrame(double budgetMs = 2.0);
    /// Call once per drawn frame, after drawing: frees the least recently used
    /// textures while the kept ones exceed the budget.
    void EndFrame();
    void SetBudget(size_t bytes) { budget_ = bytes; }
    void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    /// Drops prefetched art no worker has begun (asked for at a size that turned out wrong).
    void DropQueued();
    void Clear();

    size_t textureCount() const { return textures_.size(); }
    /// The drawing size from an SVG's <svg> element: its width and height in user
    /// units (or px), else its viewBox, rounded up as the rasteriser does; false when
    /// the header does not say it plainly (other units, percentages, no size).
    static bool SvgHeaderSize(const std::string& svgText, int& w, int& h);

    /// Bytes of pixels in the kept textures.
    size_t textureBytes() const { return bytes_; }
    /// Prefetched art not uploaded yet (queued, being rasterised or finished).
    size_t pendingCount() const { return pending_.size(); }
    /// Textures rasterised on the drawing thread because they were needed before a
    /// worker had them (or were never asked for ahead).
    int madeOnDemand() const { return madeOnDemand_; }

private:
    using Key = std::tuple<std::string, int, int>;
    struct Source {
        bool ok = false;
        bool svg = false;
        std::shared_ptr<const std::string> bytes;  // SVG text, kept to rasterise at new sizes
        int width = 0, height = 0;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        long lastUsed = 0;
    };
    // One prefetched picture, from the queue to its upload.
    struct Job {
        Key key;
        std::shared_ptr<const std::string> bytes;
        bool started = false, done = false;
        SDL_Surface* surface = nullptr;  // the result; null when it failed
        std::string error;
    };

    Source& SourceOf(const std::string& file);
    std::string PathOf(const std::string& file) const;
    SDL_Surface* Rasterise(const std::string& file, Source& src, int w, int h);
    SDL_Texture* Upload(const Key& key, SDL_Surface* surf);
    Entry* Near(const std::string& file, int w, int h);
    SDL_Texture* FinishPending(const std::string& file, int w, int h);
    void RunJob(Job& job);
    /// Takes a finished job off pending_ (drawing thread), returning its surface.
    SDL_Surface* TakeFinished(const std::shared_ptr<Job>& job);
    void Work();

    SDL_Renderer* renderer_;
    std::string folder_;
    std::unordered_map<std::string, Source> sources_;
    std::map<Key, Entry> textures_;
    size_t bytes_ = 0;
    size_t budget_ = kDefaultBudget;
    long frame_ = 0;
    int madeOnDemand_ = 0;

    // Shared with the workers, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::map<Key, std::shared_ptr<Job>> pending_;  // drawing thread only
    size_t pendingBytes_ = 0;  // pixels asked for in pending_ (drawing thread only)
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace snip
