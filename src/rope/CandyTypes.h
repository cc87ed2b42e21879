// Registration of the candy, the suspension circle and the runtime rope tool with
// the component registry.
#pragma once

namespace snip {

class Registry;

void RegisterCandyTypes(Registry& r);

}  // namespace snip
