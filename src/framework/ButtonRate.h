// `ButtonRate`: opens the game's rating page (the "rateUrl" setting of
// data/settings.json) through Application::openUrl, then plays the button click.
// Also the desktop's address opener that the program installs as openUrl: only web
// addresses, handed to xdg-open as one argument, never through a shell.
#pragma once
#include <string>
#include <sys/types.h>

#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class ButtonRate : public Behaviour {
    SNIP_COMPONENT(ButtonRate)
public:
    /// Bound to the button's press in the scene data.
    void OnClick();
};

/// Whether `url` is an http:// or https:// address (any letter case) with something
/// after the scheme and no spaces or control characters.
bool IsWebAddress(const std::string& url);

/// Starts `opener` (looked up on PATH) with `url` as its only argument, stdin and stdout
/// on /dev/null so it cannot disturb the program's own output. Returns the child's
/// process id, or -1 when it could not be started. The caller reaps the child.
pid_t SpawnUrlOpener(const std::string& url, const std::string& opener = "xdg-open");

/// Application::openUrl for the desktop: refuses (with a warning) what is not a web
/// address, else starts xdg-open and reaps it in the background. True when started.
bool OpenUrlWithDesktop(const std::string& url);

void RegisterButtonRateType(Registry& r);

}  // namespace snip
