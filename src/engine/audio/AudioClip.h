// `AudioClip`: a named sound (an Ogg file under data/sounds/) and its length, and
// `AudioClips`, the table that sources and the data refer to clips by name. An
// unknown name gives a silent clip and one warning, so a missing sound never
// stops the game.
#pragma once
#include <memory>
#include <string>

#include "engine/data/CodecFwd.h"

namespace snip {

struct AudioClip {
    std::string name;
    /// File under data/sounds/, e.g. "cut.ogg"; empty for a silent clip.
    std::string file;
    /// Length in seconds (at pitch 1).
    float length = 0;
    /// Stands in for a name the table does not know: plays nothing.
    bool silent = false;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClips {
public:
    /// Reads the clip table, {"clips": {"cut": {"file": "cut.ogg", "length": 0.35}, ...}};
    /// "file" defaults to the name plus ".ogg", "length" to 0. Logs and returns false on bad content.
    static bool LoadTable(const std::string& path);
    /// The clip of this name; an unknown name gives a silent clip (warning once per name).
    static AudioClipRef Get(const std::string& name);
    static bool Has(const std::string& name);
    static void Define(AudioClip clip);
    static void Clear();
};

template <>
struct Codec<AudioClipRef> {
    static std::string Expected();
    static void Read(const Json& j, AudioClipRef& v, ReadContext& c);
    static Json Write(const AudioClipRef& v, WriteContext& c);
};

}  // namespace snip
