// ButtonSound holds data only; its fields are registered in SoundTypes.cpp.
#include "framework/ButtonSound.h"
