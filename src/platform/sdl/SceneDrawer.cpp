/*
 * Draws one frame of a scene through a shared vertex batch: background colour, canvases behind the
 * world, sorted world renderers, then the remaining UI. World positions pass through a per-frame
 * View into screen pixels, while UI items arrive with pixel rects. Textures and labels come from
 * caches keyed by pixel size, so the prefetch methods must compute the same sizes as the drawing
 * code or their work goes unused. Draw sets the display scale before anything else is drawn,
 * because material textures and canvas-less UI depend on it.
 */
#include "platform/sdl/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "platform/sdl/Letterbox.h"

namespace snip {
namespace {
constexpr float kDesignPixelsPerUnit = 192;  // art is drawn for 1080 x 1920, 10 world units high
// Bounds the loop in Strip: a segment spanning more repeats gets only its first 256. It also ends
// the loop for huge coordinates, where adding 1 to a float no longer changes it.
constexpr int kMaxPiecesPerSegment = 256;    // texture repeats drawn on one line segment

// Clamps before the cast, as a value outside 0..255 would not survive it; 0.5 gives 127.5, which
// rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
SDL_FPoint Pt(Vec2 p) { return {p.x, p.y}; }
}  // namespace

struct SceneDrawer::View {
    PixelRect game;
    Vec2 cameraMin;  // world point at the game area's left edge and bottom
    float top = 0;   // world y at the game area's top edge
    float ppu = 1;   // pixels per world unit
    Bounds visible;
    // World y grows upward and pixel y downward, hence top minus y. With ppu 192, top 5 and the
    // game area at y 0, world y 4 lands on pixel row 192.
    Vec2 ToPixels(Vec2 w) const { return {game.x + (w.x - cameraMin.x) * ppu, game.y + (top - w.y) * ppu}; }
};

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, std::string artFolder)
    : SceneDrawer(renderer, std::make_unique<TextureCache>(renderer, std::move(artFolder))) {}

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, std::unique_ptr<TextureCache> textures, bool textWorker)
    : renderer_(renderer), textures_(std::move(textures)), texts_(renderer, textWorker), batch_(renderer) {
    // The cache was built by someone else, so it is pointed at this drawer's renderer before the
    // first texture is asked for.
    textures_->SetRenderer(renderer);
}

// List order is drawing order, back to front. "Default" is put at the back only when absent:
// {"Back", "Front"} becomes {"Default", "Back", "Front"}, while a list that names it keeps its
// place.
void SceneDrawer::SetSortingLayers(std::vector<std::string> layers) {
    if (std::find(layers.begin(), layers.end(), "Default") == layers.end()) layers.insert(layers.begin(), "Default");
    layers_ = std::move(layers);
}

// An unknown name gets the index one past the last layer, so it draws over every known one.
// DrawWorld relies on exactly this value to tell unknown layers apart.
int SceneDrawer::LayerIndex(const std::string& name) const {
    auto it = std::find(layers_.begin(), layers_.end(), name);
    return it == layers_.end() ? static_cast<int>(layers_.size()) : static_cast<int>(it - layers_.begin());
}

// Uses whatever texture the batch has now, so callers set it first. Corners run clockwise from the
// top left, with v = 0 at the top.
void SceneDrawer::Rect(float x, float y, float w, float h, SDL_Color c, SDL_FRect uv) {
    int a = batch_.Vertex({x, y}, c, {uv.x, uv.y});
    int b = batch_.Vertex({x + w, y}, c, {uv.x + uv.w, uv.y});
    int d = batch_.Vertex({x + w, y + h}, c, {uv.x + uv.w, uv.y + uv.h});
    int e = batch_.Vertex({x, y + h}, c, {uv.x, uv.y + uv.h});
    batch_.Quad(a, b, d, e);
}

// Asks for the sprite at the size it covers on screen, rounded up: 1.5 units at 100.5 pixels per
// unit is 150.75, so 151. Callers take null as a sign to draw the placeholder colour.
SDL_Texture* SceneDrawer::SpriteTexture(const Sprite& s, float pixelsPerUnit) {
    if (s.file.empty()) return nullptr;
    int w = static_cast<int>(std::ceil(s.size.x * pixelsPerUnit));
    int h = static_cast<int>(std::ceil(s.size.y * pixelsPerUnit));
    return textures_->Get(s.file, w, h);
}

// A material has no world size, so its texture is scaled from the file's own size: 64 pixels at
// display scale 0.5 asks for 32. Null leaves the strip in plain vertex colours.
SDL_Texture* SceneDrawer::MaterialTexture(const Material* m) {
    if (!m || m->mainTexture.empty()) return nullptr;
    int w = 0, h = 0;
    if (!textures_->NaturalSize(m->mainTexture, w, h)) return nullptr;
    return textures_->Get(m->mainTexture, static_cast<int>(std::ceil(w * displayScale_)),
                         static_cast<int>(std::ceil(h * displayScale_)));
}

// Mirrors the size arithmetic of SpriteTexture and MaterialTexture; change them together. Names in
// `first` are requested ahead of the full pass, which then includes them again. At a game height
// of 960 a unit is 96 pixels, the same as a UI image at canvas scale 0.5 (192 * 0.5).
void SceneDrawer::PrefetchArt(TextureCache& textures, float gameHeight, const std::vector<std::string>& first) {
    float ppu = gameHeight / 10.0f;  // as DrawWorld computes it for the 10-unit-high camera
    auto want = [&](const Sprite& s) {
        if (s.file.empty()) return;
        textures.Prefetch(s.file, static_cast<int>(std::ceil(s.size.x * ppu)), static_cast<int>(std::ceil(s.size.y * ppu)));
    };
    for (const std::string& name : first)
        if (Sprites::Has(name)) want(*Sprites::Get(name));
    for (const SpriteRef& s : Sprites::All()) want(*s);
    float scale = std::max(0.01f, gameHeight / Letterbox::kDesignHeight);
    for (const MaterialRef& m : Materials::All()) {
        int w = 0, h = 0;
        if (m->mainTexture.empty() || !textures.NaturalSize(m->mainTexture, w, h)) continue;
        textures.Prefetch(m->mainTexture, static_cast<int>(std::ceil(w * scale)), static_cast<int>(std::ceil(h * scale)));
    }
}

// Pairs up quotes from left to right and keeps the words that are known sprites, once each, in
// order of first appearance. It does not parse the text: a backslash before a quote has no effect,
// and a last quote without a partner ends the scan.
std::vector<std::string> SceneDrawer::SpritesNamedIn(const std::string& text) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (size_t at = text.find('"'); at != std::string::npos;) {
        size_t end = text.find('"', at + 1);
        if (end == std::string::npos) break;
        std::string word = text.substr(at + 1, end - at - 1);
        if (!word.empty() && word.size() < 64 && Sprites::Has(word) && seen.insert(word).second) out.push_back(word);
        at = text.find('"', end + 1);
    }
    return out;
}

void SceneDrawer::Draw(Scene& scene) {
    textures_->BeginFrame();
    batch_.ResetStats();
    stats_ = {};
    PixelRect game = Camera::screenRect();
    // The floor of 0.01 keeps texture and font sizes from collapsing when the game area has no
    // height yet.
    displayScale_ = std::max(0.01f, Letterbox::DisplayScale(game));

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // the bars around the game area
    batch_.SetClip(std::nullopt);
    batch_.SetTexture(nullptr);

    Camera* cam = Camera::main();
    // Relies on the null texture set just above. Without a main camera a dark blue fills the area,
    // the world is skipped and the UI still draws.
    Rect(game.x, game.y, game.width, game.height, ToSdl(cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.15f, 1}));

    // Fetched once, so both passes split the same list and each item is drawn in exactly one of
    // them.
    std::vector<UIDrawItem> ui = UISystem::Of(scene).DrawList();
    // Camera canvases ordered below zero sit behind the world (backgrounds); the rest go over it.
    auto behind = [](const UIDrawItem& it) { return it.canvas && !it.canvas->isOverlay() && it.canvas->sortingOrder < 0; };
    for (const auto& it : ui)
        if (behind(it)) DrawGraphic(it);

    // Nothing of the world may spill over the bars.
    batch_.SetClip(SDL_Rect{static_cast<int>(game.x), static_cast<int>(game.y), static_cast<int>(game.width),
                            static_cast<int>(game.height)});
    if (cam) {
        View v;
        v.game = game;
        Vec2 half = cam->halfExtents();
        Vec3 c = cam->transform()->position();
        v.cameraMin = {c.x - half.x, c.y - half.y};
        v.top = c.y + half.y;
        // Twice the orthographic size is the visible height: 1920 pixels over 2 * 5 units gives
        // 192. The lower bound avoids dividing by zero.
        v.ppu = game.height / std::max(1e-4f, 2 * cam->orthographicSize);
        v.visible = {c.xy(), half};
        DrawWorld(scene, v);
    }
    batch_.SetClip(std::nullopt);

    for (const auto& it : ui)
        if (!behind(it)) DrawGraphic(it);
    // Submits what is still pending before the counters are read and the texture cache's frame is
    // closed.
    batch_.Flush();
    // The last graphic may have left its own clip set.
    batch_.SetClip(std::nullopt);
    stats_.drawCalls = batch_.drawCalls();
    stats_.triangles = batch_.triangles();
    textures_->EndFrame();
    texts_.WorkQueued();  // without a label worker: labels asked for ahead, a few a frame
    texts_.EndFrame();
}

// Lets Item::art point at a valid string for renderers without a picture, so the sort needs no
// null check.
const std::string SceneDrawer::kNoArt;

// Collects the visible renderers, sorts them back to front and draws them in that order, since
// nothing here tests depth.
void SceneDrawer::DrawWorld(Scene& scene, const View& v) {
    // Lives for one DrawWorld call. Both pointers borrow from the scene, so components must not
    // change between collecting and drawing.
    struct Item {
        Renderer* r;
        int layer, order;
        float z;
        const std::string* art;  // the picture it draws, so that equals batch together
        int seq;
    };
    std::vector<Item> items;
    int seq = 0;
    for (GameObject* root : scene.roots()) {
        root->Walk(false, [&](const GameObject* g) {
            for (const auto& c : g->components()) {
                auto* r = dynamic_cast<Renderer*>(c.get());
                if (!r || !r->isActiveAndEnabled()) continue;
                Bounds b = r->bounds();
                // Two boxes overlap unless their centres are farther apart on some axis than their
                // half sizes added. With a half view of 2.8 and a half sprite of 0.5, a distance
                // of 3.4 exceeds 3.3 and is skipped.
                Vec2 d = b.center - v.visible.center;
                Vec2 reach = b.extents + v.visible.extents;
                if (std::fabs(d.x) > reach.x || std::fabs(d.y) > reach.y) continue;  // off screen
                const std::string* art = &kNoArt;
                if (auto* sr = dynamic_cast<SpriteRenderer*>(r); sr && sr->sprite)
                    art = &sr->sprite->file;
                else if (const Material* m = r->drawnMaterial())
                    art = &m->mainTexture;
                items.push_back({r, LayerIndex(r->sortingLayerName), r->sortingOrder, g->transform()->position().z, art, seq++});
            }
            return true;
        });
    }
    std::sort(items.begin(), items.end(), [this](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        // All unknown layers share one index. Comparing names keeps each of them together instead
        // of mixing their sorting orders.
        if (a.layer == static_cast<int>(layers_.size()) && a.r->sortingLayerName != b.r->sortingLayerName)
            return a.r->sortingLayerName < b.r->sortingLayerName;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther from the camera first
        // Same place in the order: group by picture (fewer draw calls), then hierarchy order.
        if (int c = a.art->compare(*b.art); c != 0) return c < 0;
        // std::sort is not stable; this last key makes the order total, so equal items do not swap
        // places between frames.
        return a.seq < b.seq;
    });
    for (const Item& it : items) {
        if (auto* s = dynamic_cast<SpriteRenderer*>(it.r))
            DrawSprite(*s, v);
        else if (auto* l = dynamic_cast<LineRenderer*>(it.r))
            DrawLine(*l, v);
        else if (auto* t = dynamic_cast<TrailRenderer*>(it.r))
            DrawTrail(*t, v);
    }
}

// A fully transparent sprite is dropped before its texture is requested or it is counted.
void SceneDrawer::DrawSprite(SpriteRenderer& r, const View& v) {
    if (!r.sprite) return;
    const Material* m = r.drawnMaterial();
    Color c = m ? Mul(r.color, m->color()) : r.color;
    if (c.a <= 0) return;
    ++stats_.sprites;
    Vec2 mn, mx;
    r.LocalRect(mn, mx);
    const Transform* t = r.transform();
    // Each corner is transformed on its own, so rotation carries through. The order is top left,
    // top right, bottom right, bottom left, with the larger y on top, and must match `uv` below.
    Vec2 corners[4] = {t->TransformPoint(Vec2{mn.x, mx.y}), t->TransformPoint(Vec2{mx.x, mx.y}),
                       t->TransformPoint(Vec2{mx.x, mn.y}), t->TransformPoint(Vec2{mn.x, mn.y})};
    SDL_Texture* tex = SpriteTexture(*r.sprite, v.ppu);
    // Flipping swaps texture coordinates and leaves the corners alone: flipX makes u run from 1 to
    // 0.
    float u0 = r.flipX ? 1.f : 0.f, u1 = 1 - u0, v0 = r.flipY ? 1.f : 0.f, v1 = 1 - v0;
    SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // The placeholder replaces the tint but keeps its alpha, so fades still show.
    SDL_Color col = tex ? ToSdl(c) : SDL_Color{kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, Channel(c.a)};
    batch_.SetTexture(tex);
    int idx[4];
    for (int i = 0; i < 4; ++i) idx[i] = batch_.Vertex(Pt(v.ToPixels(corners[i])), col, uv[i]);
    batch_.Quad(idx[0], idx[1], idx[2], idx[3]);
}

// Turns the line's points into strip points, with width and colour taken at the fraction of the
// length travelled.
void SceneDrawer::DrawLine(LineRenderer& r, const View& v) {
    std::vector<Vec3> world = r.WorldPositions();
    if (world.size() < 2) return;
    const Material* m = r.drawnMaterial();
    Color tint = Color::White();
    if (m) {
        if (m->HasProperty("_Color")) tint = Mul(tint, m->GetColor("_Color"));
        if (m->HasProperty("_TintColor")) tint = Mul(tint, m->GetColor("_TintColor"));
    }
    if (tint.a <= 0) return;
    ++stats_.lines;
    // Repeating the first point draws the closing segment and lets Strip recognise the loop.
    if (r.loop) world.push_back(world.front());
    std::vector<float> along(world.size(), 0);
    for (size_t i = 1; i < world.size(); ++i)
        along[i] = along[i - 1] + Vec2::Distance(world[i].xy(), world[i - 1].xy());
    float total = along.back();
    Vec2 scale = m ? m->mainTextureScale : Vec2{1, 1};
    float offset = m ? m->mainTextureOffset.x : 0;
    std::vector<StripPoint> pts;
    pts.reserve(world.size());
    for (size_t i = 0; i < world.size(); ++i) {
        // All points in one place give a total of 0; the fraction then stays 0 instead of becoming
        // NaN.
        float t = total > 0 ? along[i] / total : 0;
        float u = r.textureMode == LineTextureMode::Tile ? along[i] * scale.x + offset : t * scale.x + offset;
        pts.push_back({v.ToPixels(world[i].xy()), r.WidthAt(t) * 0.5f * v.ppu, Mul(r.ColorAt(t), tint), u});
    }
    Strip(pts, r.loop, MaterialTexture(m));
}

// Builds the strip from the object back through the recorded points, last one first. Age over
// lifetime drives width, colour and u alike: a point 0.25 s old in a 0.5 s trail uses the middle
// of each.
void SceneDrawer::DrawTrail(TrailRenderer& r, const View& v) {
    const auto& recorded = r.points();
    std::vector<StripPoint> pts;
    float life = std::max(1e-4f, r.time);
    // Joins the trail to the object's present position, which may have moved on since the last
    // recorded point.
    if (r.emitting) pts.push_back({v.ToPixels(r.transform()->position().xy()), r.WidthAt(0) * 0.5f * v.ppu, r.ColorAt(0), 0});
    for (int i = static_cast<int>(recorded.size()) - 1; i >= 0; --i) {
        float t = r.AgeOf(i) / life;
        pts.push_back({v.ToPixels(recorded[static_cast<size_t>(i)].position.xy()), r.WidthAt(t) * 0.5f * v.ppu,
                       r.ColorAt(t), t});
    }
    if (pts.size() < 2) return;
    ++stats_.trails;
    const Material* m = r.drawnMaterial();
    if (m && m->HasProperty("_TintColor"))
        for (auto& p : pts) p.color = Mul(p.color, m->GetColor("_TintColor"));
    Strip(pts, false, MaterialTexture(m));
}

// Widens a centre line in pixels into a ribbon of quads. Each point gets one left and one right
// edge position shared by its neighbouring segments, so corners have no gaps.
void SceneDrawer::Strip(std::vector<StripPoint>& pts, bool loop, SDL_Texture* tex) {
    // Points closer than a tenth of a pixel make no direction: drop them.
    std::vector<StripPoint> p;
    p.reserve(pts.size());
    for (const auto& s : pts)
        if (p.empty() || (s.p - p.back().p).SqrLength() > 0.01f) p.push_back(s);
    size_t n = p.size();
    if (n < 2) return;
    // A closed strip keeps its last point on top of the first, and needs a third point to have a
    // way round.
    bool closed = loop && n > 2 && (p.front().p - p.back().p).SqrLength() < 0.01f;

    // Left and right edge at each point, mitred at the corners (limited to twice the width).
    std::vector<Vec2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 dIn, dOut;
        bool hasIn = i > 0 || closed, hasOut = i + 1 < n || closed;
        // On a closed strip the last point duplicates the first, so the neighbour before point 0
        // is n - 2, and below, the one after the last is 1. Using the duplicate would give a zero
        // direction.
        if (hasIn) dIn = (p[i].p - p[i > 0 ? i - 1 : n - 2].p).Normalized();
        if (hasOut) dOut = (p[i + 1 < n ? i + 1 : 1].p - p[i].p).Normalized();
        if (!hasIn) dIn = dOut;
        if (!hasOut) dOut = dIn;
        Vec2 tangent = (dIn + dOut).Normalized();
        // Where the line doubles straight back the two directions cancel out; the outgoing one
        // then stands in for their average.
        if (tangent.SqrLength() < 0.5f) tangent = dOut;
        Vec2 normal{-tangent.y, tangent.x};
        // This is the cosine of half the turn. A right angle gives 0.707, widening the half width
        // by 1.41 so the ribbon keeps its thickness; turns beyond 120 degrees hit the 0.5 limit.
        float miter = Vec2::Dot(normal, Vec2{-dOut.y, dOut.x});
        float w = p[i].halfWidth / std::max(miter, 0.5f);
        left[i] = p[i].p + normal * w;
        right[i] = p[i].p - normal * w;
    }

    batch_.SetTexture(tex);
    if (!tex) {
        // With no texture to repeat, one quad per segment is enough, and each pair of edge
        // vertices is reused by the next quad.
        int prevL = batch_.Vertex(Pt(left[0]), ToSdl(p[0].color)), prevR = batch_.Vertex(Pt(right[0]), ToSdl(p[0].color));
        for (size_t i = 1; i < n; ++i) {
            SDL_Color c = ToSdl(p[i].color);
            int l = batch_.Vertex(Pt(left[i]), c), r = batch_.Vertex(Pt(right[i]), c);
            batch_.Quad(prevL, l, r, prevR);
            prevL = l;
            prevR = r;
        }
        return;
    }
    // Textured: one quad per texture repeat, each with coordinates inside 0..1.
    for (size_t i = 0; i + 1 < n; ++i) {
        // Cuts the segment at whole values of u. From 0.5 to 2.25 the pieces are 0.5..1, 1..2 and
        // 2..2.25, drawn with u 0.5..1, 0..1 and 0..0.25, so the texture never has to wrap.
        float u0 = p[i].u, u1 = p[i + 1].u;
        float lo = std::min(u0, u1), hi = std::max(u0, u1);
        float span = u1 - u0;
        float k = std::floor(lo);
        int pieces = 0;
        for (float x0 = lo; pieces < kMaxPiecesPerSegment; ++pieces) {
            float x1 = std::min(hi, k + 1);
            // Converts u back into a position along the segment; the cut at 1 in that example lies
            // at 0.5 / 1.75 = 0.286. When u falls along the segment the span is negative and the
            // fractions run from 1 to 0, which still places each piece correctly. A flat u draws
            // the whole segment as one piece.
            float f0 = std::fabs(span) > 1e-6f ? (x0 - u0) / span : 0.f;
            float f1 = std::fabs(span) > 1e-6f ? (x1 - u0) / span : 1.f;
            float uA = x0 - k, uB = x1 - k;
            if (std::fabs(span) <= 1e-6f) uA = uB = x0 - k;
            SDL_Color cA = ToSdl(Color::Lerp(p[i].color, p[i + 1].color, f0));
            SDL_Color cB = ToSdl(Color::Lerp(p[i].color, p[i + 1].color, f1));
            int a = batch_.Vertex(Pt(Vec2::Lerp(left[i], left[i + 1], f0)), cA, {uA, 0});
            int b = batch_.Vertex(Pt(Vec2::Lerp(left[i], left[i + 1], f1)), cB, {uB, 0});
            int c = batch_.Vertex(Pt(Vec2::Lerp(right[i], right[i + 1], f1)), cB, {uB, 1});
            int d = batch_.Vertex(Pt(Vec2::Lerp(right[i], right[i + 1], f0)), cA, {uA, 1});
            batch_.Quad(a, b, c, d);
            // Checked before moving on, so a segment ending on a whole number gets no empty extra
            // piece.
            if (x1 >= hi) break;
            x0 = x1;
            k += 1;
        }
    }
}

// Sets the clip for every graphic, since the batch keeps the previous one's. Graphics other than
// images and texts draw nothing here.
void SceneDrawer::DrawGraphic(const UIDrawItem& item) {
    if (!item.graphic) return;
    if (item.clipped) {
        SDL_Rect clip{static_cast<int>(std::floor(item.clip.x)), static_cast<int>(std::floor(item.clip.y)),
                      static_cast<int>(std::ceil(item.clip.width)), static_cast<int>(std::ceil(item.clip.height))};
        // An empty clip hides the graphic completely, so it is skipped before the batch's state
        // changes.
        if (clip.w <= 0 || clip.h <= 0) return;
        batch_.SetClip(clip);
    } else {
        batch_.SetClip(std::nullopt);
    }
    if (auto* img = dynamic_cast<Image*>(item.graphic))
        DrawImage(*img, item);
    else if (auto* txt = dynamic_cast<Text*>(item.graphic))
        DrawText(*txt, item);
}

void SceneDrawer::DrawImage(Image& img, const UIDrawItem& item) {
    Color col = img.drawColor();
    if (col.a <= 0) return;
    UIRect r = img.DrawRect();
    if (r.width <= 0 || r.height <= 0) return;
    ++stats_.graphics;
    const SpriteRef& sprite = img.activeSprite();
    float canvasScale = item.canvas ? item.canvas->scaleFactor() : displayScale_;
    SDL_Texture* tex = nullptr;
    SDL_Color c = ToSdl(col);
    if (sprite) {
        tex = SpriteTexture(*sprite, kDesignPixelsPerUnit * canvasScale);
        // Only a sprite whose texture is unavailable shows the placeholder; an image without a
        // sprite is a plain rect in its own colour.
        if (!tex) c = SDL_Color{kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, c.a};
    }
    batch_.SetTexture(tex);

    bool sliced = img.type == ImageType::Sliced && tex && sprite &&
                  (sprite->border[0] > 0 || sprite->border[1] > 0 || sprite->border[2] > 0 || sprite->border[3] > 0);
    if (sliced) {
        // Borders keep their size (art pixels at the canvas scale); the middle stretches.
        const float* b = sprite->border;  // left, bottom, right, top
        float artW = std::max(1.f, sprite->size.x * kDesignPixelsPerUnit);
        float artH = std::max(1.f, sprite->size.y * kDesignPixelsPerUnit);
        float L = b[0] * canvasScale, R = b[2] * canvasScale, T = b[3] * canvasScale, B = b[1] * canvasScale;
        // Borders too wide for the rect shrink in proportion: two of 60 in a width of 90 are
        // scaled by 0.75 to 45 each, leaving no middle. Otherwise the inner edges would cross.
        if (L + R > r.width) {
            float s = r.width / (L + R);
            L *= s;
            R *= s;
        }
        if (T + B > r.height) {
            float s = r.height / (T + B);
            T *= s;
            B *= s;
        }
        float xs[4] = {r.x, r.x + L, r.x + r.width - R, r.x + r.width};
        float ys[4] = {r.y, r.y + T, r.y + r.height - B, r.y + r.height};
        // Texture cuts use the unscaled borders over the art size, unlike the screen cuts: a
        // border of 24 on art 96 wide cuts at 0.25. Since v starts at the top, the top border
        // comes first.
        float us[4] = {0, b[0] / artW, 1 - b[2] / artW, 1};
        float vs[4] = {0, b[3] / artH, 1 - b[1] / artH, 1};
        int idx[4][4];
        // Sixteen shared vertices make the nine quads.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) idx[j][i] = batch_.Vertex({xs[i], ys[j]}, c, {us[i], vs[j]});
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) batch_.Quad(idx[j][i], idx[j][i + 1], idx[j + 1][i + 1], idx[j + 1][i]);
        return;
    }
    // Also takes sliced images that lack a border or a texture; they stretch whole.
    if (img.type != ImageType::Filled) {
        Rect(r.x, r.y, r.width, r.height, c);
        return;
    }
    float fill = math::Clamp01(img.fillAmount);
    if (fill <= 0) return;
    // A partial fill crops the picture rather than squeezing it: a quarter filled from the right
    // shows u from 0.75 to 1.
    if (img.fillMethod == FillMethod::Horizontal) {
        float w = r.width * fill;
        if (img.fillOrigin == 1)
            Rect(r.x + r.width - w, r.y, w, r.height, c, {1 - fill, 0, fill, 1});
        else
            Rect(r.x, r.y, w, r.height, c, {0, 0, fill, 1});
        return;
    }
    // Same cropping by height, where origin 1 fills down from the top and other values fill up
    // from the bottom.
    if (img.fillMethod == FillMethod::Vertical) {
        float h = r.height * fill;
        if (img.fillOrigin == 1)
            Rect(r.x, r.y, r.width, h, c, {0, 0, 1, fill});
        else
            Rect(r.x, r.y + r.height - h, r.width, h, c, {0, 1 - fill, 1, fill});
        return;
    }
    // Radial: a fan from the centre, angles clockwise from straight up on screen.
    Vec2 centre = r.center();
    Vec2 half = r.size() * 0.5f;
    static constexpr float kOriginAngle[4] = {180, 90, 0, 270};  // bottom, right, top, left
    float start = kOriginAngle[std::clamp(img.fillOrigin, 0, 3)];
    float sweep = fill * 360.0f * (img.fillClockwise ? 1.f : -1.f);
    // Finds where a ray from the centre leaves the rect: the nearer of the side and the top or
    // bottom. With half size 50 x 30, 90 degrees reaches x + 50. The 1e9 stands for a pair of
    // edges the ray runs parallel to.
    auto edgePoint = [&](float deg) {
        Vec2 d{std::sin(deg * kDeg2Rad), -std::cos(deg * kDeg2Rad)};
        float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e9f;
        float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e9f;
        return centre + d * std::min(tx, ty);
    };
    // The corners' angles, so that the polygon follows the rect exactly.
    std::vector<float> angles{start};
    float cornerDeg[4];
    for (int i = 0; i < 4; ++i) {
        float sx = (i == 0 || i == 3) ? 1.f : -1.f, sy = (i < 2) ? -1.f : 1.f;
        // Corner angles in the same clockwise-from-up measure; a square gives 45, -45, -135 and
        // 135.
        cornerDeg[i] = std::atan2(sx * half.x, -sy * half.y) * kRad2Deg;
    }
    std::vector<float> inside;
    for (float cd : cornerDeg) {
        // The sweep can run from -360 to 630 degrees, so each corner is tried at every full turn.
        // A square half filled clockwise from the bottom spans 180..360 and picks up 225 and 315,
        // its two left corners.
        for (float k = -720; k <= 720; k += 360) {
            float a = cd + k;
            if (sweep > 0 ? (a > start && a < start + sweep) : (a < start && a > start + sweep)) inside.push_back(a);
        }
    }
    std::sort(inside.begin(), inside.end());
    // The fan must meet the corners in the direction of the sweep, or its triangles would overlap.
    if (sweep < 0) std::reverse(inside.begin(), inside.end());
    angles.insert(angles.end(), inside.begin(), inside.end());
    angles.push_back(start + sweep);
    auto uvOf = [&](Vec2 p) { return SDL_FPoint{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
    int mid = batch_.Vertex(Pt(centre), c, {0.5f, 0.5f});
    int prev = -1;
    for (float a : angles) {
        Vec2 e = edgePoint(a);
        int cur = batch_.Vertex(Pt(e), c, uvOf(e));
        if (prev >= 0) batch_.Triangle(mid, prev, cur);
        prev = cur;
    }
}

// Shared by DrawText and PrefetchLabelsOf, so that a label made ahead has the size, wrap and
// alignment later asked for. Alignment counts row by row, three to a row: 5 is column 2, row 1,
// the right of the middle row.
SceneDrawer::LabelRequest SceneDrawer::LabelFor(const Text& txt, const UIRect& r, const Canvas* canvas) const {
    LabelRequest q;
    float canvasScale = canvas ? canvas->scaleFactor() : displayScale_;
    q.pixelSize = static_cast<int>(std::lround(txt.fontSize * canvasScale));
    int anchor = static_cast<int>(txt.alignment);
    q.column = anchor % 3;
    q.row = anchor / 3;
    q.align = q.column == 0 ? TextCache::Align::Left : q.column == 2 ? TextCache::Align::Right : TextCache::Align::Center;
    q.wrapWidth = r.width >= 1 ? static_cast<int>(std::ceil(r.width)) : 0;
    return q;
}

void SceneDrawer::PrefetchLabels(Scene& scene) { PrefetchLabelsOf(scene.roots(), 0); }

// Queues the labels of a dialog or similar before it first opens, and returns the templates it
// holds in turn so the caller can go on to those. A template that throws or builds nothing returns
// an empty list. Both uses of `root` must come before `scratch` goes.
std::vector<PrefabRef> SceneDrawer::PrefetchTemplateLabels(const Prefab& templ) {
    // A copy of the template in a scene of its own, built but never started: no
    // callback runs, and it goes with `scratch` (the labels are laid out as in the game
    // area, where a dialog shows).
    Scene scratch;
    GameObject* root = nullptr;
    try {
        root = templ.Build(scratch, nullptr);
    } catch (const std::exception&) {
        return {};  // a broken template says so when the game makes it
    }
    if (!root) return {};
    PrefetchLabelsOf({root}, kTemplateLabelFrames);
    return SceneLoader::TemplatesHeldBy({root});
}

void SceneDrawer::PrefetchLabelsOf(const std::vector<GameObject*>& roots, int keepFrames) {
    // Set here too, because labels may be prefetched before any Draw has run.
    displayScale_ = std::max(0.01f, Letterbox::DisplayScale(Camera::screenRect()));
    UIRect area = Canvas::screenArea();
    for (GameObject* root : roots)
        root->Walk(true, [&](const GameObject* g) {
            for (Text* txt : g->GetComponents<Text>()) {
                RectTransform* rt = txt->rectTransform();
                if (txt->text.empty() || !rt) continue;
                // At rest size, as DrawText asks: a dialog's panel waits at scale 0 to pop open.
                UIRect r = rt->GetRestScreenRect();
                bool outside = r.x > area.x + area.width || r.x + r.width < area.x || r.y > area.y + area.height ||
                               r.y + r.height < area.y;
                if (outside) continue;  // another page of a scroll view, a panel parked off screen
                Canvas* canvas = g->GetComponentInParent<Canvas>();
                // A nested canvas takes its scale from the root one.
                if (canvas) canvas = canvas->rootCanvas();
                LabelRequest q = LabelFor(*txt, r, canvas);
                texts_.Prefetch(txt->font, q.pixelSize, q.wrapWidth, q.align, txt->text, keepFrames);
            }
            return true;
        });
}

void SceneDrawer::DrawText(Text& txt, const UIDrawItem& item) {
    Color col = txt.drawColor();
    if (col.a <= 0 || txt.text.empty()) return;
    UIRect r = item.screenRect;
    // The label is made for the rect at rest and drawn with the scale it has now: a
    // dialog popping open (scale 0 to 1.08 to 1) draws one label per text, scaled,
    // instead of a new one wrapped at each frame's width.
    const Vec2 scale = item.scale;
    if (scale.x == 0 || scale.y == 0) return;
    RectTransform* rt = txt.rectTransform();
    const bool scaled = scale.x != 1 || scale.y != 1;
    // Only the label's wrapping uses the rest rect; placement below uses the present one. A label
    // 200 wide at scale 0.5 is drawn 100 wide, and centred in a present width of 150 it starts 25
    // in.
    LabelRequest q = LabelFor(txt, scaled && rt ? rt->GetRestScreenRect() : r, item.canvas);
    TextCache::Label label = texts_.Get(txt.font, q.pixelSize, q.wrapWidth, q.align, txt.text);
    if (!label.texture) return;
    ++stats_.graphics;
    // A negative scale still gives a positive size, so the text is not mirrored.
    float w = static_cast<float>(label.width) * std::abs(scale.x), h = static_cast<float>(label.height) * std::abs(scale.y);
    float x = q.column == 0 ? r.x : q.column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    float y = q.row == 0 ? r.y : q.row == 1 ? r.y + (r.height - h) * 0.5f : r.y + r.height - h;
    batch_.SetTexture(label.texture);
    // Whole-pixel positions keep an unscaled label sharp.
    Rect(std::round(x), std::round(y), w, h, ToSdl(col));
}

}  // namespace snip
