// Start-up of the game layer: registers the game's behaviour types.
#pragma once

namespace snip {
/// Registers every game behaviour with the component registry.
void RegisterGameTypes();
}  // namespace snip
