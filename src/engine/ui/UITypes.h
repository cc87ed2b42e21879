// Registration of the interface component types (canvas, rects, images, text,
// buttons, toggles, scroll views, masks) with the component registry.
#pragma once

namespace snip {

class Registry;

void RegisterUITypes(Registry& r);

}  // namespace snip
