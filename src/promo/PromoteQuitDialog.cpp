/*
 * Puts a cached promotion into the plain quit question and leads the player to its store page.
 * Start and OnOpenClick each ask PromoteController for the quit-time promotion instead of sharing
 * a pointer, since the controller's list can be replaced in between. With no promotion to show,
 * the dialog stays as the base class set it up.
 */
#include "promo/PromoteQuitDialog.h"

#include "engine/app/Application.h"
#include "engine/app/RunEvents.h"
#include "engine/app/UrlOpener.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/Sound.h"
#include "promo/PromoteController.h"

namespace snip {

void PromoteQuitDialog::Start() {
    QuitGameDialog::Start();
    const Promote* p = PromoteController::GetPromote(PromoteType::QuitGame);
    if (!p) return;
    SetLabel(message, p->message);
    if (picture) {
        std::string path = PromoteController::CachedPicture(*p);
        Sprite s;
        s.name = "promote:" + path;
        s.file = path;  // an absolute path: the cache, not the art folder
        // A missing size arrives as zero and counts as 1 pixel, which keeps the sprite's size
        // positive. A 384 by 96 picture becomes 2 by 0.5 units.
        float w = p->featureWidth > 0 ? static_cast<float>(p->featureWidth) : 1.0f;
        float h = p->featureHeight > 0 ? static_cast<float>(p->featureHeight) : 1.0f;
        s.size = {w / 192.0f, h / 192.0f};
        Sprites::Define(s);
        picture->sprite = Sprites::Get(s.name);
        picture->preserveAspect = true;
    }
}

void PromoteQuitDialog::OnOpenClick() {
    // Ignores clicks while the dialog closes, so one promotion is not opened and reported twice.
    if (closing()) return;
    const Promote* p = PromoteController::GetPromote(PromoteType::QuitGame);
    std::string url = p ? PromoteController::StorePage(*p) : "";
    Application* app = Application::instance();
    if (!IsWebAddress(url))
        Log::Warning("PromoteQuitDialog: no store page to open (\"" + url + "\")");
    else if (!app || !app->openUrl || !app->openUrl(url))
        Log::Warning("PromoteQuitDialog: the store page could not be opened");
    RunEvents::Emit("promotion_opened", {{"package", p ? p->package : ""}});
    if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
    Close();
}

}  // namespace snip
