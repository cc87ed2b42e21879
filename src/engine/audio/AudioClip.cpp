/*
 * Keeps one table of sound clips by name, filled from a JSON file or through Define, and turns
 * clip names in other data into shared clips. A name not in the table gets a silent clip, so
 * reading data doesn't fail on it. Load the table before that data, because clips already handed
 * out don't change.
 */
#include "engine/audio/AudioClip.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/data/Codec.h"
#include "engine/data/JsonFile.h"

namespace snip {
namespace {

struct Table {
    std::unordered_map<std::string, AudioClipRef> clips;
};
Table& TheTable() {
    static Table t;
    return t;
}

}  // namespace

bool AudioClips::LoadTable(const std::string& path) {
    Json doc;
    try {
        doc = ReadJsonFile(path);
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return false;
    }
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
        Log::Error(path + ": at /: expected {\"clips\": {name: {\"file\": ..., \"length\": seconds}}}");
        return false;
    }
    // A bad entry is logged and skipped while the others are still defined, so false can mean a
    // partly loaded table. Clips from earlier loads stay.
    bool ok = true;
    for (auto& [name, entry] : doc["clips"].items()) {
        std::string at = path + ": at /clips/" + name;
        if (!entry.is_object()) {
            Log::Error(at + ": expected an object, got " + DescribeJson(entry));
            ok = false;
            continue;
        }
        AudioClip clip;
        clip.name = name;
        // Without "file", a clip named "cut" uses "cut.ogg".
        clip.file = name + ".ogg";
        if (entry.contains("file")) {
            if (!entry["file"].is_string()) {
                Log::Error(at + "/file: expected a string, got " + DescribeJson(entry["file"]));
                ok = false;
                continue;
            }
            clip.file = entry["file"].get<std::string>();
        }
        if (entry.contains("length")) {
            // The type test comes first, since get<float> throws on a string.
            if (!entry["length"].is_number() || entry["length"].get<float>() < 0) {
                Log::Error(at + "/length: expected seconds (a number >= 0), got " + DescribeJson(entry["length"]));
                ok = false;
                continue;
            }
            clip.length = entry["length"].get<float>();
        }
        Define(std::move(clip));
    }
    return ok;
}

AudioClipRef AudioClips::Get(const std::string& name) {
    auto& clips = TheTable().clips;
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    Log::Warning("Unknown sound clip \"" + name + "\"; it plays silently");
    auto silent = std::make_shared<AudioClip>();
    silent->name = name;
    silent->silent = true;
    clips.emplace(name, silent);  // later lookups give the same clip without another warning
    return silent;
}

bool AudioClips::Has(const std::string& name) {
    auto& clips = TheTable().clips;
    auto it = clips.find(name);
    // Silent clips that Get added for unknown names don't count as present.
    return it != clips.end() && !it->second->silent;
}

void AudioClips::Define(AudioClip clip) {
    // Copied first, because the move below empties clip.name before the key would be read.
    std::string name = clip.name;
    // Puts a new object in the table instead of changing the old one, so holders of the old clip
    // keep it.
    TheTable().clips[name] = std::make_shared<AudioClip>(std::move(clip));
}

void AudioClips::Clear() { TheTable().clips.clear(); }

std::string Codec<AudioClipRef>::Expected() { return "a clip name or null"; }

void Codec<AudioClipRef>::Read(const Json& j, AudioClipRef& v, ReadContext& c) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) c.Fail(Expected(), j);
    v = AudioClips::Get(j.get<std::string>());
}

// Writes just the name, silent clips included, so Read can look it up again; no clip becomes null.
Json Codec<AudioClipRef>::Write(const AudioClipRef& v, WriteContext&) { return v ? Json(v->name) : Json(); }

}  // namespace snip
