/*
 * Reads the rating address anew on each press and logs a warning for each way that opening it can
 * fail.
 */
#include "framework/ButtonRate.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "framework/Settings.h"
#include "framework/Sound.h"

extern char** environ;

namespace snip {

namespace {
void RefuseWarning(const std::string& url) {
    Log::Warning("Refused to open \"" + url + "\": only http and https addresses are opened");
}
}  // namespace

void ButtonRate::OnClick() {
    std::string url = Settings::GetString("/rateUrl");
    Application* app = Application::instance();
    // The order matters: openUrl is called only with an accepted address, a non-null application
    // and an opener that is set. The click plays whichever branch runs.
    if (!IsWebAddress(url))
        RefuseWarning(url);
    else if (!app || !app->openUrl)
        Log::Warning("ButtonRate: there is no browser to open the rating page in");
    else if (!app->openUrl(url))
        Log::Warning("ButtonRate: the rating page could not be opened");
    Sound::instance->PlayButton(Sound::Button::Default);
}

}  // namespace snip
