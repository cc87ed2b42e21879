#include "rope/GameState.h"

// GameState is a single process-wide switch, defined inline in its header; this
// unit only makes sure the header stands on its own.
