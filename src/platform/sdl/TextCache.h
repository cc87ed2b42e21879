// `TextCache`: interface labels as textures through SDL2_ttf. A label is
// rasterised once per (font, pixel size, wrap width, string) and kept while it is
// drawn, so no text is rasterised per frame. Labels can be asked for ahead
// (Prefetch, e.g. every label of a scene when it loads): a worker thread renders
// them with fonts of its own, and the first draw finds them made (or finishes the
// one the worker is on, or renders one it has not begun). Without a worker (a build
// with no threads) WorkQueued renders them on the drawing thread, a few each frame.
// Fonts are found at run time: the game's rounded font when installed, else a fallback.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

namespace snip {

class TextCache {
public:
    /// `worker`: a thread renders prefetched labels (false: WorkQueued does, on the
    /// drawing thread).
    explicit TextCache(SDL_Renderer* renderer, bool worker = true);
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
    /// Asks for the label ahead of its first Get. Nothing when it is made or asked for
    /// already. Unused prefetched labels go after EndFrame's `keepFrames` frames, as drawn
    /// ones do, or after this call's `keepFrames` when longer (a dialog's labels, asked
    /// for when its scene loads and drawn when it opens, maybe minutes later).
    void Prefetch(const std::string& font, int pixelSize, int wrapWidth, Align align, const std::string& text,
                  int keepFrames = 0);

    /// Without a worker: renders queued labels after this frame's drawing for about
    /// `budgetMs` (at least one), unless the frame made a label when drawing it.
    /// Nothing with a worker.
    void WorkQueued(double budgetMs = 2.0);

    /// The file a font name resolves to (empty name: the default); empty when none is found.
    static std::string FindFont(const std::string& name);

    /// Call once per drawn frame: frees labels not drawn for `keepFrames` frames.
    void EndFrame(int keepFrames = 120);
    size_t labelCount() const { return labels_.size(); }
    /// Prefetched labels not taken up by a Get yet.
    size_t pendingCount() const { return pending_.size(); }
    /// Of those, the ones the worker has finished.
    size_t readyCount();
    /// Labels rasterised since the start, by the worker or here (a test and the bench
    /// watch it stay still).
    long rasterised() const { return rasterised_; }
    /// Labels rendered on the drawing thread although they had been prefetched (the
    /// worker had not begun them).
    long renderedOnDemand() const { return renderedOnDemand_; }
    /// Milliseconds the drawing thread has spent making labels when they were drawn
    /// (rendering and uploading), and ahead of that in WorkQueued.
    double atDrawMs() const { return atDrawMs_; }
    double aheadMs() const { return aheadMs_; }

private:
    using Key = std::tuple<std::string, int, int, int, std::string>;  // font, px, wrap, align, text
    using Fonts = std::map<std::pair<std::string, int>, TTF_Font*>;
    struct Entry {
        Label label;
        long lastUsed = 0;
    };
    struct Job {
        Key key;
        long asked = 0;  // frame of the Prefetch
        long keep = 0;   // frames it stays unused at least (Prefetch's keepFrames)
        bool started = false, done = false;
        SDL_Surface* surface = nullptr;
    };

    /// `warn`: log a missing font (only on the drawing thread).
    static TTF_Font* FontOf(Fonts& fonts, const std::string& name, int pixelSize, bool warn);
    static SDL_Surface* Render(Fonts& fonts, const Key& key, bool warn);
    static void CloseFonts(Fonts& fonts);
    static Key MakeKey(const std::string& font, int pixelSize, int wrapWidth, Align align, const std::string& text);
    void Work();

    SDL_Renderer* renderer_;
    bool ttf_ = false;
    Fonts fonts_;  // the drawing thread's
    std::map<Key, Entry> labels_;
    long frame_ = 0;
    long rasterised_ = 0;
    long renderedOnDemand_ = 0;
    double atDrawMs_ = 0, aheadMs_ = 0;
    double frameMs_ = 0;    // label time of this frame, drawing thread
    int madeThisFrame_ = 0;
    std::map<Key, std::shared_ptr<Job>> pending_;  // drawing thread only

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace snip
