// Registration of the menu screens' types: the home screen, the level selection
// controller, level buttons, the kit button and the page scrollers.
#pragma once

namespace snip {

class Registry;

void RegisterMenuTypes(Registry& r);

}  // namespace snip
