// `Sprite`: a named picture and how it sits in the world: its art file, its
// size in world units and its pivot. Sprites come from the sprite sheet
// description (data/art/sprites.json); renderers and UI images refer to them by name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/CodecFwd.h"

namespace snip {

struct Sprite {
    std::string name;
    std::string file;       // under data/art/, e.g. "candy_red.svg"
    Vec2 size{1, 1};        // world units at scale 1
    Vec2 pivot{0.5f, 0.5f}; // 0..1 from the bottom left
    /// Nine-slice borders in art pixels (left, bottom, right, top); zero for none.
    float border[4] = {0, 0, 0, 0};
};
using SpriteRef = std::shared_ptr<const Sprite>;

/// The sprite table. Unknown names give a placeholder sprite of size 1 (and a
/// warning once), so a missing picture shows instead of stopping the game.
class Sprites {
public:
    /// Reads data/art/sprites.json: {"sprites": {"name": {"file":..., "size":[w,h], "pivot":[x,y]}}}.
    static bool LoadSheet(const std::string& path);
    static SpriteRef Get(const std::string& name);
    static bool Has(const std::string& name);
    static void Define(Sprite s);
    static void Clear();
    /// Every known sprite, by name (placeholders left out).
    static std::vector<SpriteRef> All();
};

template <>
struct Codec<SpriteRef> {
    static std::string Expected();
    static void Read(const Json& j, SpriteRef& v, ReadContext& c);
    static Json Write(const SpriteRef& v, WriteContext& c);
};

}  // namespace snip
