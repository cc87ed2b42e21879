#include "framework/ButtonPlay.h"


namespace snip {

}  // namespace snip
