// The shipped art and sound set: every sprite in data/art/sprites.json names an SVG that is
// there, is drawn at its own shape and uses only what the game's rasteriser draws; every clip in
// data/sounds/sounds.json names an Ogg Vorbis file whose real length is the table's "length".
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "engine/data/Codec.h"
#include "engine/data/JsonFile.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(SNIP_SOURCE_DIR) / "data";

double Attribute(const std::string& svgHead, const std::string& name) {
    std::smatch m;
    std::regex re("\\s" + name + "=\"([0-9.]+)(px)?\"");
    return std::regex_search(svgHead, m, re) ? std::stod(m[1]) : -1;
}

TEST(ArtSetTest, EverySpriteNamesAnSvgOfItsOwnShape) {
    Json sheet = ReadJsonFile((kData / "art" / "sprites.json").string());
    const Json& sprites = sheet.at("sprites");
    ASSERT_GT(sprites.size(), 0u);
    for (const auto& [name, s] : sprites.items()) {
        SCOPED_TRACE(name);
        fs::path file = kData / "art" / s.at("file").get<std::string>();
        ASSERT_TRUE(fs::exists(file)) << file;
        std::string text = test::ReadFile(file);
        EXPECT_TRUE(text.rfind("<svg", 0) == 0 || text.rfind("<?xml", 0) == 0) << file;
        // features the rasteriser lacks would silently draw wrong
        for (const char* tag : {"<filter", "<mask", "<text", "<style", "<clipPath", "<image", "<use"})
            EXPECT_EQ(text.find(tag), std::string::npos) << file << " uses " << tag;
        // the picture's aspect matches its size in the world, so nothing is drawn stretched
        std::string head = text.substr(0, text.find('>'));
        double w = Attribute(head, "width"), h = Attribute(head, "height");
        ASSERT_GT(w, 0) << file << ": no width";
        ASSERT_GT(h, 0) << file << ": no height";
        double sw = s.at("size")[0].get<double>(), sh = s.at("size")[1].get<double>();
        ASSERT_GT(sw, 0);
        ASSERT_GT(sh, 0);
        EXPECT_NEAR(w / h, sw / sh, 0.02 * sw / sh);
        if (s.contains("border")) {
            const Json& b = s["border"];
            EXPECT_LT(b[0].get<double>() + b[2].get<double>(), w) << "nine-slice borders wider than the picture";
            EXPECT_LT(b[1].get<double>() + b[3].get<double>(), h) << "nine-slice borders taller than the picture";
        }
    }
}

TEST(ArtSetTest, TheGameObjectsAllHavePictures) {
    Json sprites = ReadJsonFile((kData / "art" / "sprites.json").string()).at("sprites");
    std::vector<std::string> names = {"anchor", "ball", "button", "rope", "suspension_circle", "star", "ruby", "bubble",
                                      "panel", "level_open", "level_locked", "level_starred", "star_slot_empty",
                                      "star_slot_full"};
    for (const char* skin : {"stripes", "dots", "swirl", "checks", "star"}) names.push_back(std::string("candy_") + skin);
    for (const char* c : {"round", "tall", "wide", "horned", "eared"})
        for (const char* pose : {"idle", "eat", "sad", "blink"})
            names.push_back(std::string("creature_") + c + "_" + pose);
    for (const char* bg : {"bg_kitchen", "bg_garden", "bg_storm", "bg_lab", "bg_sky"}) names.push_back(bg);
    for (const auto& n : names) EXPECT_TRUE(sprites.contains(n)) << n;
}

// Length in seconds of an Ogg Vorbis stream: the last page's granule position (samples) over the
// rate in the identification header; negative when the file is not Ogg Vorbis.
double OggVorbisSeconds(const std::string& b) {
    auto u32 = [&](size_t at) {
        return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
    };
    if (b.size() < 64 || b.compare(0, 4, "OggS") != 0) return -1;
    size_t packet = 27 + std::uint8_t(b[26]);
    if (b.compare(packet, 7, "\x01vorbis") != 0) return -1;
    double rate = u32(packet + 12);
    size_t last = b.rfind("OggS");
    if (rate <= 0 || last == std::string::npos || last + 14 > b.size()) return -1;
    std::uint64_t granule = u32(last + 6) | std::uint64_t(u32(last + 10)) << 32;
    return granule / rate;
}

TEST(ArtSetTest, EveryClipIsAnOggOfTheLengthItsTableGives) {
    Json table = ReadJsonFile((kData / "sounds" / "sounds.json").string());
    const Json& clips = table.at("clips");
    ASSERT_GT(clips.size(), 0u);
    for (const auto& [name, c] : clips.items()) {
        SCOPED_TRACE(name);
        fs::path file = kData / "sounds" / c.value("file", name + ".ogg");
        ASSERT_TRUE(fs::exists(file)) << file;
        std::string bytes = test::ReadFile(file);
        ASSERT_EQ(bytes.rfind("OggS", 0), 0u) << file << " is not an Ogg file";
        double seconds = OggVorbisSeconds(bytes);
        ASSERT_GT(seconds, 0) << file << " is not Ogg Vorbis";
        EXPECT_NEAR(c.value("length", 0.0), seconds, 0.01) << file;
        if (name.rfind("music_", 0) == 0) {
            EXPECT_GE(seconds, 30);
            EXPECT_LE(seconds, 60);
        } else {
            EXPECT_LT(seconds, 3) << "effects are short";
        }
    }
}

}  // namespace
}  // namespace snip
