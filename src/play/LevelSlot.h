// `LevelSlot`: the placeholder of one level in the level scene (under a page of
// `levelsRoot`, or the bonus stage under `BonusPanel`). The level's objects are
// not in the scene data: the slot makes them from its level file
// (data/levels/NNN.json) as children when it is activated. The controller calls
// Build just before, so that a broken file can keep the level from starting.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace snip {

class Registry;

class LevelSlot : public Behaviour {
    SNIP_COMPONENT(LevelSlot)
public:
    /// The level file's name without ".json" in the levels folder: "001"... or "bonus".
    std::string level;

    /// Builds the level from its file, once per visit of the scene. False after
    /// logging the one error line that names the file and JSON path; nothing of the
    /// level is built then.
    bool Build();
    /// A slot activated without Build (by any other path) builds itself then.
    void Awake() override;
    bool built() const { return built_; }
    /// The error line of a failed build (empty otherwise).
    const std::string& error() const { return error_; }
    /// The file read by Build and its text at that moment (empty when unreadable).
    const std::string& file() const { return file_; }
    const std::string& source() const { return source_; }
    /// Whether Build has run (successfully or not).
    bool tried() const { return tried_; }

private:
    bool tried_ = false;
    bool built_ = false;
    std::string error_;
    std::string file_;
    std::string source_;
};

void RegisterLevelSlotType(Registry& r);

/// The whole text of a file; empty when it cannot be read.
std::string ReadLevelSource(const std::string& path);

}  // namespace snip
