// Bad input to the program: each case is refused before anything runs, with a
// non-zero exit and one line on stderr naming the file or flag and what was
// expected, never a crash; nothing is stored in the saved-data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

namespace fs = std::filesystem;

TEST(BadInput, IsRefusedBeforeAnythingRuns) {
    fs::path dir = test::FreshDir("bad_input");
    auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    const std::string goodScript = file("ok.txt", "at 0.5 tap 0 0\n");
    fs::create_directories(dir / "folder");
    const std::string folder = (dir / "folder").string();

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string expected;  // part of the message on stderr
    };
    const std::string badJson = file("bad.json", "{\"prefs\": {\"salt\": ");
    const std::string saltType = file("salt.json", R"({"prefs": {"salt": "58271"}})");
    const std::string saltShort = file("short.json", R"({"prefs": {"derivationSalt": "short"}})");
    const std::string subSteps = file("steps.json", R"({"physics": {"step": {"subSteps": 1000000000}}})");
    const std::string rate = file("rate.json", R"({"rateUrl": 7})");
    const std::string budget = file("budget.json", R"({"textureBudgetMB": 0})");
    const std::string huge = file("huge.json", R"({"prefs": {"salt": 1e400}})");
    // A level number in range that has no file: every level ships, so a content folder of links
    // to the shipped data whose levels folder lacks level 100.
    const fs::path data = fs::path(SNIP_SOURCE_DIR) / "data";
    const fs::path content = dir / "content";
    fs::create_directories(content / "levels");
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "levels") fs::create_symlink(entry.path(), content / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(data / "levels"))
        if (entry.path().filename() != "100.json")
            fs::create_symlink(entry.path(), content / "levels" / entry.path().filename());
    const std::vector<Case> cases = {
        {"settings: bad JSON", {"--settings", badJson}, {}, "malformed JSON"},
        {"settings: salt of the wrong type", {"--settings", saltType}, {}, "/prefs/salt"},
        {"settings: derivation salt too short", {"--settings", saltShort}, {}, "13 bytes"},
        {"settings: a folder", {"--settings", folder}, {}, "not a file"},
        {"settings: through the environment", {}, {"SNIPSNACK_SETTINGS=" + saltType}, "/prefs/salt"},
        {"settings: sub-steps out of range", {"--settings", subSteps}, {}, "from 1 to 32"},
        {"settings: rate page not a text", {"--settings", rate}, {}, "/rateUrl"},
        {"settings: texture budget out of range", {"--settings", budget}, {}, "/textureBudgetMB"},
        {"settings: a number beyond a double", {"--settings", huge}, {}, "number overflow"},
        {"input: a folder", {"--input", folder}, {}, "not a file"},
        {"input: a bad line", {"--input", file("nan.txt", "at 1 tap nan 2\n")}, {}, "nan.txt:1: expected a finite number"},
        {"frames beyond 32 bits", {"--frames", "2147483648"}, {}, "--frames needs a number of frames from 0"},
        {"frames with words after", {"--frames", "12x"}, {}, "--frames"},
        {"level beyond 32 bits", {"--level", "2147483648"}, {}, "--level needs a level number from 1 to 100"},
        {"level that wraps to 1", {"--level", "4294967297"}, {}, "--level needs a level number"},
        {"level that does not exist", {"--content", content.string(), "--level", "100"}, {}, "the game has no level 100"},
        {"seed beyond 32 bits", {"--seed", "4294967296"}, {}, "--seed"},
        {"server not a web address", {"--server", "file:///etc/passwd"}, {}, "--server needs an http:// or https://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path save = dir / "save";
        fs::remove_all(save);
        std::vector<std::string> args = {"--headless", "--frames", "5", "--input", goodScript, "--data-dir", save.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());  // a later flag wins
        auto run = test::RunProgram(args, c.env);
        EXPECT_EQ(run.exitCode, 64) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_TRUE(run.events.empty()) << run.out;
        EXPECT_FALSE(fs::exists(save / "prefs.sqlite3"));
    }
    // The same folder of saved data takes a good run.
    auto ok = test::RunProgram({"--headless", "--frames", "5", "--level", "1", "--input", goodScript, "--data-dir",
                                (dir / "save").string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.Summary()["current_level"], 1);
}

}  // namespace
}  // namespace snip
