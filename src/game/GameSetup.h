// Start-up of the game layer: registers the game's behaviour types.
#pragma once

namespace snip {
/// Registers every game behaviour with the component registry.
void RegisterGameTypes();
/// Applies the game's settings that the engine needs before a scene loads (physics
/// layers and solver settings from data/settings.json). False after logging bad content.
bool ApplyGameSettings();
}  // namespace snip
