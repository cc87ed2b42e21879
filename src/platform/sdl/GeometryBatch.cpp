/*
 * Collects vertices and indices and submits them when the texture or clip changes, or when Flush
 * is called. Flushing restarts the vertex indices at 0, so a shape must set its texture and clip
 * first, then add its vertices, then its triangles. The last run is drawn only by a final Flush.
 */
#include "platform/sdl/GeometryBatch.h"

#include <algorithm>

namespace snip {

void GeometryBatch::SetTexture(SDL_Texture* texture) {
    if (texture == texture_) return;
    Flush();
    texture_ = texture;
}

void GeometryBatch::SetClip(std::optional<SDL_Rect> clip) {
    bool same = clip.has_value() == clip_.has_value() &&
                (!clip || (clip->x == clip_->x && clip->y == clip_->y && clip->w == clip_->w && clip->h == clip_->h));
    if (same) return;
    // SDL's clip takes effect on the renderer at once, so triangles collected under the old clip
    // must be drawn first.
    Flush();
    clip_ = clip;
    if (clip_)
        SDL_RenderSetClipRect(renderer_, &*clip_);
    else
        SDL_RenderSetClipRect(renderer_, nullptr);
}

int GeometryBatch::Vertex(SDL_FPoint position, SDL_Color color, SDL_FPoint uv) {
    uv.x = std::clamp(uv.x, 0.0f, 1.0f);
    uv.y = std::clamp(uv.y, 0.0f, 1.0f);
    vertices_.push_back(SDL_Vertex{position, color, uv});
    return static_cast<int>(vertices_.size()) - 1;
}

void GeometryBatch::Triangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void GeometryBatch::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++drawCalls_;
        triangles_ += static_cast<int>(indices_.size() / 3);
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace snip
