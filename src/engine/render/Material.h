// `Material`: how a renderer paints its shape: a main texture (an art file) with
// its tiling and offset, and named colour properties such as "_Color" and
// "_TintColor". Materials come from the table in data/art/materials.json; every
// renderer draws its own copy, so fading one rope leaves the others alone.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/CodecFwd.h"

namespace snip {

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
public:
    Material() = default;
    explicit Material(std::string n) : name(std::move(n)) {}

    std::string name;
    /// Art file under data/art/ (empty: plain colour).
    std::string mainTexture;
    /// Texture repeats across the shape (x along a line's length), and its shift; in texture units.
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};

    /// Sets a colour property, adding it if the material had none of that name.
    void SetColor(const std::string& property, Color c) { colors_[property] = c; }
    /// The colour property; a missing one reads as (0, 0, 0, 0) with a warning once.
    Color GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const { return colors_.count(property) > 0; }
    const std::map<std::string, Color>& colors() const { return colors_; }

    /// "_Color", the main colour (white when absent).
    Color color() const;
    void SetColorMain(Color c) { SetColor("_Color", c); }

    /// A new material with the same values (renderers make their own instance this way).
    MaterialRef Clone() const { return std::make_shared<Material>(*this); }

private:
    std::map<std::string, Color> colors_;
};

/// The material table. Unknown names give a plain white material of that name
/// (and a warning once), like missing sprites.
class Materials {
public:
    /// Reads {"materials": {"rope": {"texture": "rope.svg", "colors": {"_TintColor": [1,1,1,1]},
    /// "tiling": [1,1], "offset": [0,0]}}}. Logs the error and returns false on bad content.
    static bool LoadTable(const std::string& path);
    static MaterialRef Get(const std::string& name);
    static bool Has(const std::string& name);
    static void Define(MaterialRef m);
    static void Clear();
    /// Every material of the table, by name (placeholders left out).
    static std::vector<MaterialRef> All();
    /// Reads one material description (the value of a table entry) at the context's path.
    static MaterialRef Read(const std::string& name, const Json& j, ReadContext& ctx);
};

/// A material field: a table name, an inline description object, or null.
template <>
struct Codec<MaterialRef> {
    static std::string Expected();
    static void Read(const Json& j, MaterialRef& v, ReadContext& c);
    static Json Write(const MaterialRef& v, WriteContext& c);
};

}  // namespace snip
