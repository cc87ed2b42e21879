// `GeometryBatch`: collects triangles that share a texture and a clip rect and
// draws each run with one SDL_RenderGeometry call, so a level costs few draw
// calls. The scene drawer feeds it sprites, lines, trails and interface pieces in
// drawing order; a change of texture or clip ends the run.
#pragma once
#include <SDL.h>

#include <optional>
#include <vector>

namespace snip {

class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    /// Texture for the next triangles (null: plain colour). Ends the run when it changes.
    void SetTexture(SDL_Texture* texture);
    /// Clip for the next triangles, drawable pixels (nullopt: none). Ends the run when it changes.
    void SetClip(std::optional<SDL_Rect> clip);

    /// Adds a vertex and returns its index for Triangle. Texture coordinates must lie
    /// in 0..1: SDL 2.26 rejects a whole call otherwise, so they are clamped here.
    int Vertex(SDL_FPoint position, SDL_Color color, SDL_FPoint uv = {0, 0});
    void Triangle(int a, int b, int c);
    /// Two triangles over corners given in order around the quad.
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    /// Draws what is collected.
    void Flush();
    /// Draw calls made since the last ResetStats.
    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }
    void ResetStats() { drawCalls_ = triangles_ = 0; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::optional<SDL_Rect> clip_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

}  // namespace snip
