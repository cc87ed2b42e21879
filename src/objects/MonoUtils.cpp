/*
 * Publishes the holder during Awake, replacing whichever one was registered before.
 */
#include "objects/MonoUtils.h"

namespace snip {

void MonoUtils::Awake() { instance = this; }

}  // namespace snip
