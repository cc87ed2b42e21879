// Start-up of the game layer: registers the game's behaviour types.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/data/CodecFwd.h"

namespace snip {
class Application;

/// Registers every game behaviour with the component registry.
void RegisterGameTypes();
/// Applies the game's settings that the engine needs before a scene loads (physics
/// layers and solver settings from data/settings.json). False after logging bad content.
bool ApplyGameSettings();
/// Reads and checks the whole settings file (data/settings.json, SNIPSNACK_SETTINGS or
/// --settings) once at start-up, before anything runs: valid JSON, the preference-store
/// salts, the texts, and the physics section with its ranges. Returns "" when usable,
/// else one line naming the file, the place in it and what was expected.
std::string CheckGameSettings();
/// The same checks on a settings document already read (`file` names it in messages).
std::string CheckGameSettings(const Json& root, const std::string& file);
/// The "textureBudgetMB" setting in bytes: what the window's kept textures may take
/// (0 when not set: the texture cache's default).
size_t TextureBudgetSetting();
/// Points the game at one server for both online services (--server): the
/// configuration root (/online/rootUrl) and the http leaderboard client with its
/// address, over the checked settings. Returns "" or why `url` is refused (it must be an
/// http:// or https:// address).
std::string UseServerSettings(const std::string& url);
/// Puts the game's own services into the frame loop, once the saved data is open:
/// the cipher keys of the stored values the game reads and writes as it goes (see
/// StartupKeys) are derived on a worker while the first scene shows, and handed over
/// at frame start. `firstScene` (empty: the scene list's first) and `level` (0: none,
/// else the level a `--level` run starts in) decide which keys go first.
void InstallGameSystems(Application& app, const std::string& firstScene = "", int level = 0);
/// The keys whose ciphers are derived ahead, in order: the entry counter of the first
/// scene, the start level's records, the first-run flag, every other scene's entry
/// counter (written on each entry), then every progress record of both modes.
std::vector<std::string> StartupKeys(const std::vector<std::string>& scenes, const std::string& firstScene, int level);
}  // namespace snip
