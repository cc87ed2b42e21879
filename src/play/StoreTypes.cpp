#include "play/StoreTypes.h"

#include "play/StoreManager.h"

namespace snip {

void RegisterStoreTypes(Registry& r) { RegisterStoreManagerType(r); }

}  // namespace snip
