#include "framework/ButtonPlay.h"

#include "engine/data/Registry.h"

namespace snip {

void RegisterButtonPlayType(Registry& r) {
    r.Add<ButtonPlay>()
        .Field("gotoIndex", &ButtonPlay::gotoIndex)
        .Field("useScreenFader", &ButtonPlay::useScreenFader)
        .Method("OnClick", &ButtonPlay::OnClick);
}

}  // namespace snip
