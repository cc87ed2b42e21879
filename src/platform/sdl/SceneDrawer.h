// `SceneDrawer`: draws one frame of the active scene with an SDL renderer: the
// main camera's background over the letterboxed game area, the world's sprites,
// lines and trails sorted by sorting layer, order and depth, then the interface's
// draw list (images, nine-slice panels, fills, text) with its clip rects. All of
// it goes through one GeometryBatch: one draw call per run of a texture.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "platform/sdl/GeometryBatch.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureCache.h"

namespace snip {

class Scene;
class GameObject;
class SpriteRenderer;
class LineRenderer;
class TrailRenderer;
class Material;
class Image;
class Text;
class Canvas;
struct UIRect;
struct UIDrawItem;
struct Sprite;

struct DrawStats {
    int drawCalls = 0;  // SDL_RenderGeometry calls this frame
    int triangles = 0;
    int sprites = 0, lines = 0, trails = 0, graphics = 0;
};

class SceneDrawer {
public:
    /// `artFolder`: where sprite and material files live (data/art).
    SceneDrawer(SDL_Renderer* renderer, std::string artFolder);
    /// Draws with a texture cache made earlier (art prefetched while the window opened).
    /// `textWorker`: a thread renders the labels asked for ahead (false: for a build
    /// without threads, they are rendered after drawing, about 2 ms of them in each frame
    /// that drew no new label).
    SceneDrawer(SDL_Renderer* renderer, std::unique_ptr<TextureCache> textures, bool textWorker = true);

    /// Sorting layer names in drawing order; "Default" is first when the list lacks it.
    /// Unknown names draw after the known ones, by name.
    void SetSortingLayers(std::vector<std::string> layers);

    /// Asks `textures` for every sprite and material picture ahead, at the size it is
    /// drawn at in a game area `gameHeight` pixels high (10 world units, 1920 design
    /// pixels): the sprites named in `first` first, then the rest by name.
    static void PrefetchArt(TextureCache& textures, float gameHeight, const std::vector<std::string>& first = {});
    void PrefetchArt(float gameHeight, const std::vector<std::string>& first = {}) { PrefetchArt(*textures_, gameHeight, first); }
    /// The sprite names that occur as quoted strings in a text (a scene file), in order, once each.
    static std::vector<std::string> SpritesNamedIn(const std::string& text);

    /// Asks the text cache for every label of the scene ahead of its first draw, shown or
    /// not yet (hidden panels, texts still faded out), that lies in the game area:
    /// call when a scene has loaded, so the labels are rendered while it starts.
    void PrefetchLabels(Scene& scene);
    /// The same for a template the scene may make while it runs (a dialog), laid out
    /// from a copy built in a scene of its own (no callback runs): its labels are
    /// rendered ahead and kept unused for kTemplateLabelFrames. Returns the templates
    /// the copy holds in turn (SceneLoader::TemplatesHeldBy).
    std::vector<PrefabRef> PrefetchTemplateLabels(const Prefab& templ);
    static constexpr int kTemplateLabelFrames = 60 * 60 * 5;  // five minutes at 60 frames a second

    /// Clears the drawable and draws the scene into the game area (Camera::screenRect()).
    /// Does not present.
    void Draw(Scene& scene);
    const DrawStats& stats() const { return stats_; }
    TextureCache& textures() { return *textures_; }
    TextCache& texts() { return texts_; }

    /// Shown where a picture is missing.
    static constexpr SDL_Color kPlaceholder{255, 0, 255, 255};

private:
    struct View;  // world-to-pixel mapping of the frame
    struct StripPoint {
        Vec2 p;           // pixels
        float halfWidth;  // pixels
        Color color;
        float u;          // texture coordinate along the strip, in repeats
    };

    int LayerIndex(const std::string& name) const;
    void PrefetchLabelsOf(const std::vector<GameObject*>& roots, int keepFrames);
    void DrawWorld(Scene& scene, const View& v);
    void DrawSprite(SpriteRenderer& r, const View& v);
    void DrawLine(LineRenderer& r, const View& v);
    void DrawTrail(TrailRenderer& r, const View& v);
    void Strip(std::vector<StripPoint>& pts, bool loop, SDL_Texture* tex);
    SDL_Texture* MaterialTexture(const Material* m);
    void DrawGraphic(const UIDrawItem& item);
    void DrawImage(Image& img, const UIDrawItem& item);
    void DrawText(Text& txt, const UIDrawItem& item);
    // How a text is rasterised for a rect of the screen on a canvas.
    struct LabelRequest {
        int pixelSize = 0, wrapWidth = 0;
        TextCache::Align align = TextCache::Align::Center;
        int column = 1, row = 1;  // of the text's anchor: 0 left/top, 1 centre, 2 right/bottom
    };
    LabelRequest LabelFor(const Text& txt, const UIRect& rect, const Canvas* canvas) const;
    SDL_Texture* SpriteTexture(const Sprite& s, float pixelsPerUnit);
    void Rect(float x, float y, float w, float h, SDL_Color c, SDL_FRect uv = {0, 0, 1, 1});

    static const std::string kNoArt;
    SDL_Renderer* renderer_;
    std::unique_ptr<TextureCache> textures_;
    TextCache texts_;
    GeometryBatch batch_;
    std::vector<std::string> layers_{"Default"};
    float displayScale_ = 1;  // game-area pixels per design pixel
    DrawStats stats_;
};

}  // namespace snip
