// Registration of the level play behaviours (controller, stars, completion
// dialog, creature skins) and of the creature and the advertising layer they use.
#pragma once

namespace snip {

class Registry;

/// Registers MainController, Star, Stars, CompleteDialog, LevelManagement,
/// Character and AdsController.
void RegisterPlayTypes(Registry& r);

}  // namespace snip
