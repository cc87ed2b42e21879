// `LevelManagement`: in the level scene, shows the creature skin chosen in the
// store and hides the other four. The skins are the objects tagged "Char01" to
// "Char05", all active in the level data when the level starts.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace snip {

class Registry;

class LevelManagement : public Behaviour {
    SNIP_COMPONENT(LevelManagement)
public:
    Ref<GameObject> char01, char02, char03, char04, char05;

    /// Finds the five skins by tag and keeps only the chosen one ("selectedChar1".."selectedChar5"
    /// in the plain store; the first that reads 1 counts). With none chosen all five stay.
    void Start() override;
};

void RegisterLevelManagementType(Registry& r);

}  // namespace snip
