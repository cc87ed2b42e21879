// Level play on small fixture levels: each test writes its own level 1 into a
// temporary level folder (the rest of the game's content is the real one) and
// plays it in the level scene, a frame (1/60 s) at a time.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "objects/Bubble.h"
#include "play/LevelFile.h"
#include "play/LevelFixture.h"
#include "rope/Candy.h"

namespace snip::test {

class ObjectLevelFixture : public LevelFixture {
protected:
    void TearDown() override {
        LevelFile::SetFolder("");
        LevelFixture::TearDown();
    }

    /// Writes `json` as level 1 of a fresh level folder and plays it (its first frame run).
    void PlayLevel(const std::string& json) {
        content_.WriteLevel("001", json);
        LevelFile::SetFolder(content_.dir() + "/levels");
        Audio::SetBackend(nullptr);  // a fresh recorder: Plays() counts from here
        loadTime = Time::time;
        Play(1);
    }

    /// Runs frames until `seconds` of game time have passed since the level's load.
    void RunUntil(float seconds) {
        while (Time::frameCount - levelStartFrame < static_cast<int>(seconds * 60.0f + 0.5f)) t.Frames(1);
    }

    /// Plays an input script (times from the level's load) until `seconds` since the load.
    void PlayScriptUntil(const std::string& script, float seconds) {
        PlayScript(script, static_cast<int>(seconds * 60.0f + 0.5f) - (Time::frameCount - levelStartFrame));
    }

    /// Seconds of game time since the level's load.
    float LevelTime() const { return static_cast<float>(Time::frameCount - levelStartFrame) / 60.0f; }

    /// How often the clip `name` was started since the level's load.
    int Plays(const std::string& name) const {
        int n = 0;
        for (auto& r : static_cast<HeadlessAudioBackend&>(Audio::backend()).records()) n += r.clip == name;
        return n;
    }

    /// The clips started since the level's load, in order.
    static std::vector<std::string> Clips() {
        std::vector<std::string> out;
        for (auto& r : static_cast<HeadlessAudioBackend&>(Audio::backend()).records()) out.push_back(r.clip);
        return out;
    }

    /// The level's candy; null once it is gone.
    static Candy* TheCandy() {
        GameObject* g = GameObject::FindWithTag("Candy");
        return g ? g->GetComponent<Candy>() : nullptr;
    }

    /// The level's bubble; null once it is gone.
    static Bubble* TheBubble() {
        GameObject* g = GameObject::FindWithTag("Bubble");
        return g ? g->GetComponent<Bubble>() : nullptr;
    }

    /// Runs frames until the candy goes or `seconds` since the load; the candy's last height.
    float CandyHeightWhenItGoes(float seconds) {
        Ref<Candy> candy = TheCandy();
        float lastY = 0;
        while (candy && LevelTime() < seconds) {
            lastY = candy->transform()->position().y;
            t.Frames(1);
        }
        return lastY;
    }

    /// Active untagged objects named `name` (effects, say).
    static int CountNamed(const std::string& name) {
        int n = 0;
        for (GameObject* g : GameObject::FindGameObjectsWithTag("Untagged"))
            n += g->name() == name && g->activeInHierarchy();
        return n;
    }

    TempContent content_{"object_level"};
    /// Game time at the level's load (input script times count from it).
    float loadTime = 0;
};

}  // namespace snip::test
