// `CUtils`: the game's static helpers for changing scenes (by build index or name,
// with or without the screen fader), the scene entry counter, the first-run flag,
// the stored advertising identifiers, the local wall clock and random picks.
// Buttons, dialogs and scene controllers call it; it never keeps scene objects.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace snip {

class CUtils {
public:
    /// With the fader: ScreenFader::instance->GotoScene(sceneIndex), which throws
    /// NullReferenceError when there is no fader (nothing is loaded then). Without it,
    /// DoLoadScene. A build index that is not in the scene list is logged and refused.
    static void LoadScene(int sceneIndex, bool useScreenFader);
    /// The same by scene name.
    static void LoadScene(const std::string& sceneName, bool useScreenFader);
    /// Requests the scene with that build index (or name) without any fade; the
    /// engine swaps scenes at the end of the current frame.
    static void DoLoadScene(int sceneIndex);
    static void DoLoadScene(const std::string& sceneName);
    /// LoadScene of the current scene's build index.
    static void ReloadScene(bool useScreenFader);

    /// Seconds since 1970-01-01 00:00:00 counted on the local clock (local time, not
    /// UTC), with fractions.
    static double GetCurrentTime();

    /// One element chosen uniformly at random; std::out_of_range for an empty list.
    template <class T>
    static const T& GetRandom(std::span<const T> items) {
        if (items.empty()) throw std::out_of_range("CUtils.GetRandom: the list is empty");
        return items[static_cast<size_t>(Random::Range(0, static_cast<int>(items.size())))];
    }
    template <class T>
    static const T& GetRandom(const std::vector<T>& items) {
        return GetRandom(std::span<const T>(items));
    }

    /// Scene entry counter under "numof_enter_scene_" + sceneName (0 when absent).
    static int GetNumofEnterScene(const std::string& sceneName);
    static void SetNumofEnterScene(const std::string& sceneName, int value);
    /// Stores the count + 1 and returns it.
    static int IncreaseNumofEnterScene(const std::string& sceneName);

    /// Stores "init_game" = true.
    static void SetInitGame();
    /// "init_game" (false when absent).
    static bool IsGameInitialzied();

    /// Advertising identifiers: an empty `id` is skipped (nothing stored); the getters
    /// return the stored text, empty when absent.
    static void SetAdmobAndroid(const std::string& id);
    static void SetAdmobIOS(const std::string& id);
    static void SetVideoAdmobAndroid(const std::string& id);
    static void SetVideoAdmobIOS(const std::string& id);
    static std::string GetAdmobAndroid();
    static std::string GetAdmobIOS();
    static std::string GetVideoAdmobAndroid();
    static std::string GetVideoAdmobIOS();

    static constexpr const char* kInitGameKey = "init_game";
    static constexpr const char* kEnterScenePrefix = "numof_enter_scene_";
};

}  // namespace snip
