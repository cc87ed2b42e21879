#include "ads/HouseInterstitial.h"

#include "engine/app/RunEvents.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Codec.h"
#include "engine/data/NumberText.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "framework/CUtils.h"
#include "framework/DialogController.h"

namespace snip {

namespace {
GameObject* Child(GameObject* root, const std::string& name) {
    for (Transform* t : root->transform()->children())
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}
GameObject* FindDeep(GameObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (Transform* t : root->transform()->children())
        if (GameObject* g = FindDeep(t->gameObject(), name)) return g;
    return nullptr;
}
}  // namespace

void HouseInterstitial::Awake() {
    instance = this;
    // Held from here on, the template is read now rather than in the frame that shows the
    // panel, and its labels can be made ahead. One that cannot be read fails at Show, as it would.
    if (!panelTemplate) {
        try {
            panelTemplate = TemplateLibrary::Get(kDefaultTemplate);
        } catch (const LoadError&) {
        }
    }
}

bool HouseInterstitial::showing() const { return static_cast<bool>(panel_); }

void HouseInterstitial::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void HouseInterstitial::Start() {
    // The identifiers a network advert would use; only logged, as no network is connected.
    Log::Info("Advertising units: banner \"" + CUtils::GetAdmobAndroid() + "\" (Android), \"" +
              CUtils::GetAdmobIOS() + "\" (iOS); video \"" + CUtils::GetVideoAdmobAndroid() + "\" (Android), \"" +
              CUtils::GetVideoAdmobIOS() + "\" (iOS)");
}

void HouseInterstitial::Request() {
    if (Time::unscaledTime - lastShown_ < minInterval) {
        Log::Info("House interstitial skipped: one was shown less than " +
                  ShortestNumberText(minInterval) + " s ago");
        return;
    }
    pending_ = true;
}

void HouseInterstitial::Update() {
    if (panel_) {
        bool canClose = Time::unscaledTime - shownAt_ >= closeDelay;
        if (closeButton_) closeButton_->SetInteractable(canClose);
        if (canClose && Input::backKeyDown()) Close();
        return;
    }
    // Never over a dialog: it waits until the screen is free.
    if (!pending_ || (DialogController::instance && DialogController::instance->IsDialogShowing())) return;
    pending_ = false;
    Show();
}

void HouseInterstitial::Show() {
    Scene& scene = *gameObject()->scene();
    if (!panelTemplate) panelTemplate = TemplateLibrary::Get(kDefaultTemplate);
    GameObject* panel = scene.Instantiate(*panelTemplate);
    scene.DontDestroyOnLoad(panel);  // it stays up while the next screen loads under it
    panel_ = panel;
    // The two in turn; no random pick, so the game's random numbers are left alone.
    bool skins = shown % 2 == 0;
    if (GameObject* g = Child(panel, "Skins")) g->SetActive(skins);
    if (GameObject* g = Child(panel, "Time")) g->SetActive(!skins);
    GameObject* close = FindDeep(panel, "Close");
    closeButton_ = close ? close->GetComponent<Button>() : nullptr;
    if (closeButton_) {
        closeButton_->SetInteractable(false);
        Ref<HouseInterstitial> self(this);
        closeButton_->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
    shownAt_ = lastShown_ = Time::unscaledTime;
    ++shown;
    Log::Info(std::string("House interstitial shown: ") + (skins ? "the skin store" : "the time mode"));
    RunEvents::Emit("interstitial", {{"promotes", skins ? "skins" : "time"}});
}

void HouseInterstitial::Dismiss() {
    pending_ = false;
    if (panel_) Destroy(panel_.get());
    panel_ = nullptr;
    closeButton_ = nullptr;
}

void HouseInterstitial::Close() {
    if (!panel_ || Time::unscaledTime - shownAt_ < closeDelay) return;
    Destroy(panel_.get());
    panel_ = nullptr;
    closeButton_ = nullptr;
    RunEvents::Emit("interstitial_closed");
}

}  // namespace snip
