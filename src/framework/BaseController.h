// `BaseController`: the base of every scene controller (home, level selection,
// level play). When created it makes the persistent object if there is none yet,
// switches the preference store's enciphering on and counts the scene entry; on
// its first frame it saves the preferences and starts the scene's music.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "framework/Music.h"

namespace snip {

class Registry;

class BaseController : public Behaviour {
    SNIP_COMPONENT(BaseController)
public:
    /// Template of the persistent object, made when no persistent object exists yet.
    PrefabRef donotDestroyOnLoad;
    /// The scene's name for the entry counter ("numof_enter_scene_" + sceneName).
    std::string sceneName;
    /// Track played when the scene starts; None keeps the current one.
    Music::Type music = Music::Type::None;

    /// How many times this scene has been entered, this time included.
    int numofEnterScene() const { return numofEnterScene_; }

    /// Creation step: persistent object, enciphering on, entry counter.
    void Awake() override;
    /// First frame: save the preferences, log "Play Music", play `music`.
    void Start() override;
    /// Paused or resumed: log "On Application Pause" and save the preferences.
    void OnApplicationPause(bool paused) override;

protected:
    int numofEnterScene_ = 0;
};

void RegisterBaseControllerType(Registry& r);

}  // namespace snip
