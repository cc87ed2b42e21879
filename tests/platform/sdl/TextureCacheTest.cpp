// The texture cache: SVG sizes read from the header, art rasterised ahead by the
// workers and found made when drawn (or made at once when asked for first),
// near sizes served by one texture, and the memory budget freeing the least
// recently drawn textures and bounding what is rasterised ahead.
#include "platform/sdl/TextureCache.h"

#include <gtest/gtest.h>

#include "platform/sdl/SdlTestWindow.h"

namespace snip {
namespace {

TEST(SvgHeaderSize, ReadsTheSvgElementsSizeAsTheRasteriserDoes) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="288" viewBox="0 0 240 288">)", true, 240, 288},
        {R"(<?xml version="1.0"?><!-- drawn for the title --><svgfont/><svg
             width='12px' height = "7">)", true, 12, 7},
        {R"(<svg viewBox="0 0 153.6 76.1"><rect width="5" height="5"/></svg>)", true, 154, 77},
        {R"(<svg width="96" viewBox="0,0,96,48">)", true, 96, 48},
        {R"(<svg stroke-width="3" width="20" height="10">)", true, 20, 10},
        {R"(<svg width="100%" height="100%" viewBox="0 0 10 10">)", false, 0, 0},
        {R"(<svg width="10mm" height="10mm">)", false, 0, 0},
        {R"(<svg><rect width="10" height="10"/></svg>)", false, 0, 0},
        {"<svg this is not", false, 0, 0},
        {"<svgx width=\"5\" height=\"5\">", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int w = 0, h = 0;
        EXPECT_EQ(TextureCache::SvgHeaderSize(c.text, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.renderer()) << SDL_GetError();
        dir = test::TempDir("texture_cache");
        for (const char* name : {"a", "b", "c", "d"})
            std::ofstream(dir + "/" + name + ".svg")
                << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"><rect width="64" height="32" fill="#3080c0"/></svg>)";
    }
    static int Width(SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return w;
    }

    test::SdlTestWindow window{64, 64};
    std::string dir;
};

TEST_F(TextureCacheTest, PrefetchedArtIsMadeAheadAndArtNeededFirstIsMadeAtOnce) {
    TextureCache cache(window.renderer(), dir, 2);
    int w = 0, h = 0;
    ASSERT_TRUE(cache.NaturalSize("a.svg", w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);

    for (const char* f : {"a.svg", "b.svg", "c.svg"}) cache.Prefetch(f, 128, 64);
    cache.Prefetch("a.svg", 128, 64);  // asked twice: one job
    EXPECT_EQ(cache.pendingCount(), 3u);
    // Needed before its upload: the texture is there at once, at the asked size,
    // whether a worker had begun it or not.
    SDL_Texture* c = cache.Get("c.svg", 128, 64);
    ASSERT_TRUE(c);
    EXPECT_EQ(Width(c), 128);
    for (int i = 0; i < 500 && cache.pendingCount() > 0; ++i) {
        SDL_Delay(2);
        cache.BeginFrame(100);
    }
    EXPECT_EQ(cache.pendingCount(), 0u);
    EXPECT_EQ(cache.textureCount(), 3u);
    int before = cache.madeOnDemand();
    EXPECT_LE(before, 1) << "only c may have been made on the drawing thread";
    SDL_Texture* a = cache.Get("a.svg", 128, 64);
    ASSERT_TRUE(a);
    EXPECT_EQ(Width(a), 128);
    EXPECT_EQ(cache.madeOnDemand(), before) << "a was uploaded by BeginFrame";
    EXPECT_EQ(cache.Get("c.svg", 128, 64), c);

    // Within a pixel or two the same texture serves; further off, a new one is made.
    EXPECT_EQ(cache.Get("a.svg", 129, 63), a);
    SDL_Texture* big = cache.Get("a.svg", 256, 128);
    EXPECT_NE(big, a);
    EXPECT_EQ(Width(big), 256);
    EXPECT_EQ(cache.madeOnDemand(), before + 1);
}

// The interface and the world ask for a full-screen picture a pixel apart: the one
// prefetched serves both, whether a worker has finished it, is on it or has not begun.
TEST_F(TextureCacheTest, PrefetchedArtOfANearSizeServesARequestBeforeItsUpload) {
    for (int waitMs : {0, 50}) {
        SCOPED_TRACE(waitMs);
        TextureCache cache(window.renderer(), dir, 1);
        cache.Prefetch("a.svg", 200, 100);
        cache.Prefetch("a.svg", 201, 99);  // near the queued one: no second job
        EXPECT_EQ(cache.pendingCount(), 1u);
        SDL_Delay(static_cast<Uint32>(waitMs));
        SDL_Texture* t = cache.Get("a.svg", 201, 99);
        ASSERT_TRUE(t);
        EXPECT_EQ(Width(t), 200) << "the prefetched texture, not a second one";
        EXPECT_EQ(cache.pendingCount(), 0u);
        EXPECT_EQ(cache.textureCount(), 1u);
        EXPECT_EQ(cache.Get("a.svg", 200, 100), t);
    }
}

// Art prefetched before the window had a renderer is uploaded once it has one; what
// no worker has begun can be dropped (asked for at a size the window did not get).
TEST_F(TextureCacheTest, ArtPrefetchedBeforeTheRendererIsUploadedWithIt) {
    TextureCache cache(nullptr, dir, 1);
    for (const char* f : {"a.svg", "b.svg", "c.svg", "d.svg"}) cache.Prefetch(f, 2000, 1000);
    cache.DropQueued();
    size_t kept = cache.pendingCount();
    EXPECT_LT(kept, 4u) << "the queued ones went";
    cache.SetRenderer(window.renderer());
    for (int i = 0; i < 500 && cache.pendingCount() > 0; ++i) {
        SDL_Delay(2);
        cache.BeginFrame(100);
    }
    EXPECT_EQ(cache.textureCount(), kept) << "only what a worker had begun was made";
    EXPECT_EQ(cache.madeOnDemand(), 0);
    SDL_Texture* d = cache.Get("d.svg", 2000, 1000);
    ASSERT_TRUE(d);
    EXPECT_EQ(Width(d), 2000);
}

// Without workers (a build without threads) each frame rasterises prefetched art for
// its budget, at least one picture, and art needed before its turn is made at once.
TEST_F(TextureCacheTest, WithoutWorkersPrefetchedArtIsMadeAFewPicturesEachFrame) {
    TextureCache cache(window.renderer(), dir, 0);
    for (const char* f : {"a.svg", "b.svg", "c.svg", "d.svg"}) cache.Prefetch(f, 128, 64);
    EXPECT_EQ(cache.pendingCount(), 4u);
    EXPECT_EQ(cache.textureCount(), 0u) << "nothing made before a frame";
    cache.BeginFrame(0);
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(cache.pendingCount(), 3u);
    SDL_Texture* c = cache.Get("c.svg", 128, 64);
    ASSERT_TRUE(c);
    EXPECT_EQ(Width(c), 128);
    EXPECT_EQ(cache.madeOnDemand(), 1);
    cache.BeginFrame(0);
    EXPECT_EQ(cache.pendingCount(), 1u);
    cache.BeginFrame(1000);
    EXPECT_EQ(cache.pendingCount(), 0u);
    EXPECT_EQ(cache.textureCount(), 4u);
    EXPECT_TRUE(cache.Get("d.svg", 128, 64));
    EXPECT_EQ(cache.madeOnDemand(), 1) << "the others were made by BeginFrame";
}

TEST_F(TextureCacheTest, OverTheBudgetTheLeastRecentlyDrawnGoFirst) {
    TextureCache cache(window.renderer(), dir, 0);
    const size_t one = 100 * 50 * 4;
    cache.SetBudget(2 * one);
    // A frame each: a, b, then a again, then c. Over the budget, b (drawn longest ago) goes.
    for (const char* f : {"a.svg", "b.svg", "a.svg", "c.svg"}) {
        ASSERT_TRUE(cache.Get(f, 100, 50)) << f;
        cache.EndFrame();
    }
    EXPECT_EQ(cache.textureCount(), 2u);
    EXPECT_EQ(cache.textureBytes(), 2 * one);
    int made = cache.madeOnDemand();
    cache.Get("a.svg", 100, 50);
    cache.Get("c.svg", 100, 50);
    EXPECT_EQ(cache.madeOnDemand(), made) << "a and c were kept";
    cache.Get("b.svg", 100, 50);
    EXPECT_EQ(cache.madeOnDemand(), made + 1) << "b was freed";
    // What this frame draws stays, even over the budget.
    cache.EndFrame();
    EXPECT_EQ(cache.textureCount(), 3u);
    cache.Get("d.svg", 100, 50);
    cache.EndFrame();
    EXPECT_EQ(cache.textureCount(), 2u);
}

// Prefetching stops at the budget: what would pass it is made when first drawn.
TEST_F(TextureCacheTest, ArtAheadStaysWithinTheBudget) {
    TextureCache cache(window.renderer(), dir, 0);
    cache.SetBudget(2 * 100 * 50 * 4);
    for (const char* f : {"a.svg", "b.svg", "c.svg"}) cache.Prefetch(f, 100, 50);
    EXPECT_EQ(cache.pendingCount(), 2u) << "c would pass the budget";
    cache.BeginFrame(1000);
    EXPECT_EQ(cache.textureCount(), 2u);
    cache.Prefetch("d.svg", 100, 50);
    EXPECT_EQ(cache.pendingCount(), 0u) << "the kept textures count too";
    EXPECT_TRUE(cache.Get("c.svg", 100, 50)) << "made when first drawn";
}

}  // namespace
}  // namespace snip
