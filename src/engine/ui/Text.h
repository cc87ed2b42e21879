// `Text`: a label drawn into a RectTransform. Holds the string and how it is set;
// the drawing backend lays it out with the game's font and rasterises it.
#pragma once
#include <string>

#include "engine/data/CodecFwd.h"
#include "engine/ui/Graphic.h"

namespace snip {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text : public Graphic {
    SNIP_COMPONENT(Text)
public:
    std::string text;
    /// Letter height, canvas units.
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// A font name from the fonts list; empty for the game's default font.
    std::string font;

    Text() { raycastTarget = false; }  // labels let presses through to what they sit on

    void SetText(std::string s) { text = std::move(s); }
};

}  // namespace snip
