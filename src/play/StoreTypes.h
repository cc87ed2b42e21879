// Registration of the skin store screen's types (the store behaviour and the
// ruby balance it holds).
#pragma once

namespace snip {

class Registry;

void RegisterStoreTypes(Registry& r);

}  // namespace snip
