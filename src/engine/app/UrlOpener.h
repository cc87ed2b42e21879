// Opening an address in the desktop's browser: only web addresses, handed to the
// desktop's opener (xdg-open) as one argument, never through a shell. The window
// backend installs OpenUrlWithDesktop as Application::openUrl.
#pragma once
#include <string>
#include <sys/types.h>

namespace snip {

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

}  // namespace snip
