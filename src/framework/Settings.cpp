/*
 * Keeps one parsed settings document for the process and answers text lookups from it. The first
 * root() call fills it from the file, Use replaces it and Reset empties it.
 */
#include "framework/Settings.h"

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Codec.h"
#include "engine/data/JsonFile.h"
#include "framework/CPlayerPrefs.h"

namespace snip {

namespace {
// The deployment settings, read once for the process.
std::optional<Json>& Loaded() {
    static std::optional<Json> loaded;
    return loaded;
}
}  // namespace

// Do not hold the returned reference across Reset, which destroys the document.
const Json& Settings::root() {
    auto& loaded = Loaded();
    if (!loaded) {
        std::string file = PrefsSettings::DefaultFile();
        std::error_code ec;
        Json j = std::filesystem::exists(file, ec) ? ReadJsonFile(file) : Json::object();
        // Thrown before anything is stored, so the next call tries the file again.
        if (!j.is_object()) throw LoadError(file, "", "expected an object, got " + DescribeJson(j));
        loaded = std::move(j);
    }
    return *loaded;
}

void Settings::Use(Json r) { Loaded() = std::move(r); }

void Settings::Reset() { Loaded().reset(); }

std::string Settings::GetString(const std::string& path, const std::string& fallback) {
    const Json& r = root();
    // A non-empty path must begin with "/", otherwise constructing the pointer throws.
    Json::json_pointer ptr(path);
    if (!r.contains(ptr)) return fallback;
    const Json& v = r.at(ptr);
    if (!v.is_string()) {
        Log::Warning("Settings: " + path + " should be a text, got " + DescribeJson(v));
        return fallback;
    }
    return v.get<std::string>();
}

}  // namespace snip
