// Files for tests: a fresh folder in the temporary directory, named after the test
// process so that suites running side by side never share one, and whole-file reads.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace snip::test {

/// An empty folder NAME_PID in the temporary directory (emptied when it exists).
inline std::string FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

/// The bytes of a file (empty when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The text of the object fixture level tests/data/objects/NAME.json.
inline std::string ObjectFixture(const std::string& name) {
    return ReadFile(std::string(SNIP_SOURCE_DIR) + "/tests/data/objects/" + name + ".json");
}

}  // namespace snip::test
