/*
 * Reads the "physics" section into the global state of Physics2D and a process-wide table of layer
 * names. Apply works in a fixed order: the names first, because the later lists may refer to
 * layers by name, then the ignored pairs, the colliding pairs, the pointer layers and the step
 * settings. Each part takes effect as it is read, and bad content ends the reading with an
 * exception. ApplyFromSettings turns that exception into a log line and a false result.
 */
#include "game/PhysicsSettings.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Codec.h"
#include "engine/physics/Physics2D.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Settings.h"

namespace snip {

namespace {

// The layer names of the settings, for the process (physics layers are global).
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names;
    return names;
}

// Lies outside 0 to 31, so it cannot be mistaken for a real layer. LayerFromName also returns -1,
// for an unknown name, which is why ReadLayer tests that result before passing it on.
constexpr int kEveryLayer = -1;

// A layer number, a layer name or "*" (every layer).
int ReadLayer(const Json& j, ReadContext& ctx) {
    if (j.is_number_integer()) {
        std::int64_t l = j.get<std::int64_t>();
        // The range is checked on the 64-bit value: 4294967304 cut down to 32 bits first would
        // pass as layer 8.
        if (l < 0 || l > 31) ctx.Fail("a layer from 0 to 31", j);
        return static_cast<int>(l);
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "*") return kEveryLayer;
        int l = PhysicsSettings::LayerFromName(s);
        if (l >= 0) return l;
    }
    // An unknown name ends up here too, with the same message as a value of the wrong type.
    ctx.Fail("a layer number, a name from layerNames or \"*\"", j);
}

void ReadPairs(const Json& physics, const char* key, bool ignore, ReadContext& ctx) {
    if (!physics.contains(key)) return;
    auto at = ctx.At(key);
    const Json& list = physics[key];
    if (!list.is_array()) ctx.Fail("a list of layer pairs", list);
    for (size_t i = 0; i < list.size(); ++i) {
        auto item = ctx.At(i);
        const Json& pair = list[i];
        if (!pair.is_array() || pair.size() != 2) ctx.Fail("a pair of layers", pair);
        int a, b;
        {
            // The path entry lasts as long as p0, so this block closes it before the second layer
            // is read under index 1.
            auto p0 = ctx.At(size_t{0});
            a = ReadLayer(pair[0], ctx);
        }
        {
            auto p1 = ctx.At(size_t{1});
            b = ReadLayer(pair[1], ctx);
        }
        // Walks the full 32 by 32 matrix so that "*" needs no case of its own: [8, "*"] matches 32
        // cells, ["*", "*"] all 1024.
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                if ((a == kEveryLayer || a == x) && (b == kEveryLayer || b == y)) Physics2D::IgnoreLayerCollision(x, y, ignore);
    }
}

// A solver count from 1 to `most`: beyond that a step costs seconds (1e9 sub-steps hang the game).
int ReadCount(const Json& step, const char* key, int fallback, int most, ReadContext& ctx) {
    if (!step.contains(key)) return fallback;
    auto at = ctx.At(key);
    const Json& v = step[key];
    // The type is tested before the value is fetched, so 2.0 or "2" fails with the message below.
    // The comparison is made in 64 bits, before the value is narrowed to int.
    if (!v.is_number_integer() || v.get<std::int64_t>() < 1 || v.get<std::int64_t>() > most)
        ctx.Fail("a whole number from 1 to " + std::to_string(most), v);
    return v.get<int>();
}

}  // namespace

void PhysicsSettings::Apply(const Json& physics, const std::string& file) {
    ReadContext ctx(file);
    auto root = ctx.At("physics");
    if (!physics.is_object()) ctx.Fail("an object", physics);

    // Filled aside and stored only when the whole table has been read, so a bad entry leaves the
    // previous names in place.
    std::array<std::string, 32> names;
    if (physics.contains("layerNames")) {
        auto at = ctx.At("layerNames");
        const Json& table = physics["layerNames"];
        if (!table.is_object()) ctx.Fail("an object from layer numbers to names", table);
        for (auto it = table.begin(); it != table.end(); ++it) {
            auto key = ctx.At(it.key());
            size_t used = 0;
            int layer = -1;
            try {
                layer = std::stoi(it.key(), &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops at the first character it cannot use: "8x" gives layer 8 with one of two
            // characters used and is refused here. An empty key makes it throw, which leaves used
            // equal to the size 0, but layer is still -1 and fails the range test.
            if (used != it.key().size() || layer < 0 || layer > 31)
                ctx.FailMessage("the key \"" + it.key() + "\" is not a layer from 0 to 31");
            if (!it.value().is_string() || it.value().get<std::string>().empty()) ctx.Fail("a layer name", it.value());
            names[static_cast<size_t>(layer)] = it.value().get<std::string>();
        }
    }
    // Must come before any call of ReadLayer, which looks names up in this table. A section
    // without "layerNames" clears the names of an earlier Apply.
    Names() = names;
    ReadPairs(physics, "ignore", true, ctx);
    ReadPairs(physics, "collide", false, ctx);

    // Starts from the default mask and only clears bits, so the list can take layers away but not
    // add them. Without the key the default is set again.
    int pointer = Physics2D::kPointerLayers;
    if (physics.contains("pointerIgnore")) {
        auto at = ctx.At("pointerIgnore");
        const Json& list = physics["pointerIgnore"];
        if (!list.is_array()) ctx.Fail("a list of layers", list);
        for (size_t i = 0; i < list.size(); ++i) {
            auto item = ctx.At(i);
            int layer = ReadLayer(list[i], ctx);
            // Layer 10 clears the bit 1 << 10 (1024); "*" clears the whole mask.
            pointer &= layer == kEveryLayer ? 0 : ~(1 << layer);
        }
    }
    Physics2D::SetPointerLayers(pointer);

    // Takes the current settings by value and overwrites only the keys present, so {"subSteps": 4}
    // leaves both iteration counts as they were.
    auto readStep = [&](const char* key, StepSettings s) {
        auto at = ctx.At(key);
        const Json& step = physics[key];
        if (!step.is_object()) ctx.Fail("an object", step);
        s.subSteps = ReadCount(step, "subSteps", s.subSteps, 32, ctx);
        s.velocityIterations = ReadCount(step, "velocityIterations", s.velocityIterations, 100, ctx);
        s.positionIterations = ReadCount(step, "positionIterations", s.positionIterations, 100, ctx);
        return s;
    };
    if (physics.contains("step")) Physics2D::SetStepSettings(readStep("step", Physics2D::stepSettings()));
    if (physics.contains("hangingStep"))
        Physics2D::SetHangingStepSettings(readStep("hangingStep", Physics2D::hangingStepSettings()));
}

bool PhysicsSettings::ApplyFromSettings() {
    try {
        const Json& root = Settings::root();
        if (!root.is_object() || !root.contains("physics")) return true;
        Apply(root["physics"], PrefsSettings::DefaultFile());
        return true;
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return false;
    }
}

std::string PhysicsSettings::LayerName(int layer) {
    if (layer < 0 || layer > 31) return "";
    return Names()[static_cast<size_t>(layer)];
}

// Unnamed layers are stored as "", so an empty name is refused rather than matched to the first of
// them. If two layers share a name, the lower number wins.
int PhysicsSettings::LayerFromName(const std::string& name) {
    for (int l = 0; l < 32; ++l)
        if (!name.empty() && Names()[static_cast<size_t>(l)] == name) return l;
    return -1;
}

}  // namespace snip
