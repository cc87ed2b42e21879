// `Settings`: the deployment settings of data/settings.json (or the file named by
// SNIPSNACK_SETTINGS), read once and kept. The rate button reads the rating page's
// address here, the first scene the advertising identifiers of the build.
#pragma once
#include <string>

#include "engine/data/CodecFwd.h"

namespace snip {

class Settings {
public:
    /// The whole settings document; read from PrefsSettings::DefaultFile() on first use.
    /// A missing file reads as an empty object; a broken one throws LoadError.
    static const Json& root();
    /// Uses `root` from now on instead of the file (tests, a --settings file already read).
    static void Use(Json root);
    /// Forgets what was read, so the next use reads the file again.
    static void Reset();

    /// The text at `path` (a JSON pointer such as "/rateUrl" or "/ads/admob_ios"), or
    /// `fallback` when it is absent. A value that is not a text logs a warning and gives `fallback`.
    static std::string GetString(const std::string& path, const std::string& fallback = "");
};

}  // namespace snip
