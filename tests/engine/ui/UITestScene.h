// A small interface scene for the UI tests: a 540 x 960 pixel game area (so one
// canvas unit is half a pixel), one canvas, helpers to add rects and to drive
// the pointer through the application's frame loop.
#pragma once
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace snip::uitest {

/// A behaviour with bindable methods, registered once.
class UiProbe : public Behaviour {
    SNIP_COMPONENT(UiProbe)
public:
    int clicks = 0;
    int lastArg = -1;
    bool flag = true;
    void OnButtonClick(int index) {
        ++clicks;
        lastArg = index;
    }
    void Boom() { throw std::out_of_range("index 7 is beyond the array"); }
    void SetFlag(bool on) { flag = on; }
    static void Register() {
        static bool done = false;
        if (done) return;
        done = true;
        Registry::Get()
            .Add<UiProbe>()
            .Method("OnButtonClick", &UiProbe::OnButtonClick)
            .Method("Boom", &UiProbe::Boom)
            .Method("SetFlag", &UiProbe::SetFlag);
    }
};

class UIScene : public ::testing::Test {
protected:
    void SetUp() override {
        UiProbe::Register();
        Camera::SetScreen({0, 0, 540, 960}, 540, 960);
        InstallUI(app);
        canvasObject = scene().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
    }
    void TearDown() override { Camera::SetScreen({0, 0, 1080, 1920}, 1080, 1920); }

    Scene& scene() { return app.scene(); }
    UISystem& ui() { return UISystem::Of(scene()); }

    /// A rect under `parent` (the canvas when null): anchors, size delta, anchored position, pivot.
    RectTransform* AddRect(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta,
                           Vec2 position = {}, Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* g = scene().CreateObject(name, (parent ? parent : canvasObject)->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = sizeDelta;
        rt->anchoredPosition = position;
        rt->pivot = pivot;
        return rt;
    }
    /// A centred image of `size` canvas units at `position` (from the parent's centre).
    Image* AddImage(const char* name, GameObject* parent, Vec2 size, Vec2 position = {}) {
        RectTransform* rt = AddRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
        return rt->gameObject()->AddComponent<Image>();
    }

    // One frame of mouse input through the application (pixels).
    void Frame() { app.RunFrame(1.0f / 60); }
    void Down(Vec2 p) {
        auto& in = app.nextInput();
        in.mousePosition = p;
        in.mouseDown[0] = in.mouseHeld[0] = true;
        Frame();
    }
    void MoveTo(Vec2 p) {
        app.nextInput().mousePosition = p;
        Frame();
    }
    void Up(Vec2 p) {
        auto& in = app.nextInput();
        in.mousePosition = p;
        in.mouseHeld[0] = false;
        in.mouseUp[0] = true;
        Frame();
    }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }

    Application app;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace snip::uitest
