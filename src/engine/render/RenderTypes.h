// Registration of the render module's component types (sprite, line and trail
// renderers and the camera) with the component registry. Called once at start-up.
#pragma once

namespace snip {

class Registry;

void RegisterRenderTypes(Registry& r);

}  // namespace snip
