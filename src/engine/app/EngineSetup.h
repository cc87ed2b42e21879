// Start-up of the engine: registers every engine component type and wires the
// engine's systems (physics, UI, tweens) into an Application's frame.
#pragma once
#include <string>

namespace snip {

class Application;

/// Registers the engine's component types (safe to call more than once).
void RegisterEngineTypes();
/// Installs physics, UI pointer routing and tweens into the frame loop.
void InstallEngineSystems(Application& app);
/// Points templates, sprites, materials and the scene list at a content folder
/// (data/). Returns false after logging when the scene list cannot be read.
bool LoadContent(Application& app, const std::string& contentFolder);

}  // namespace snip
