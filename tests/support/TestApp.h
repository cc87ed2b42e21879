// A small fixture for tests: an Application with the engine's and the game's
// types registered and the engine's systems installed, stepped a frame (1/60 s)
// at a time.
#pragma once
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameSetup.h"

namespace snip::test {

class TestApp {
public:
    TestApp() {
        RegisterEngineTypes();
        RegisterGameTypes();
        ApplyGameSettings();
        InstallEngineSystems(app);
    }
    Scene& scene() { return app.scene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(1.0f / 60.0f);
    }
    /// Runs frames until `seconds` of unscaled time have passed.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    Application app;
};

}  // namespace snip::test
