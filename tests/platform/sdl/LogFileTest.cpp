// The window's log file: capped at 1 MB with one older file kept, the last session's
// file kept too, and the lines logged before it started at its head. The terminal
// shows information lines only with --verbose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "platform/sdl/DesktopServices.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace snip {
namespace {

namespace fs = std::filesystem;

TEST(LogFile, StaysUnderTheCapWithOneOlderFile) {
    fs::path dir = fs::temp_directory_path() / ("log_file_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path log = dir / "snipsnack.log";
    std::ofstream(log) << "last session\n";
    Log::SetStderr(false);
    ASSERT_TRUE(DesktopServices::StartLogFile(log.string(), {{LogLevel::Error, "saved data was unreadable"}}));
    EXPECT_EQ(test::ReadFile(dir / "snipsnack.log.1"), "last session\n");
    EXPECT_NE(test::ReadFile(log).find("error: saved data was unreadable"), std::string::npos);
    // Two lines a frame for a minute and more: far beyond the cap.
    const std::string line(100, 'i');
    for (int i = 0; i < 40000; ++i) Log::Info(line);
    DesktopServices::StopLogFile();
    Log::SetStderr(true);
    int files = 0;
    for (auto& f : fs::directory_iterator(dir)) {
        ++files;
        EXPECT_LE(fs::file_size(f.path()), static_cast<uintmax_t>(DesktopServices::kLogFileLimit + 200)) << f.path();
    }
    EXPECT_EQ(files, 2);
    EXPECT_GT(fs::file_size(dir / "snipsnack.log.1"), static_cast<uintmax_t>(DesktopServices::kLogFileLimit));
    fs::remove_all(dir);
}

TEST(LogFile, TheTerminalShowsInformationLinesOnlyWhenVerbose) {
    fs::path dir = fs::temp_directory_path() / ("log_verbose_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string shot = (dir / "shot.png").string();
    fs::create_directories(dir);
    for (bool verbose : {false, true}) {
        std::vector<std::string> args = {"--screenshot", shot, "--frames", "3", "--size", "270x480", "--level", "1",
                                         "--data-dir", dir.string()};
        if (verbose) args.push_back("--verbose");
        auto run = test::RunProgram(args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("[info] GetUnlockedLevel: 1") != std::string::npos, verbose) << run.err;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace snip
