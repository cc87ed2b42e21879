// OtherSound holds data only; its fields are registered in SoundTypes.cpp.
#include "framework/OtherSound.h"
