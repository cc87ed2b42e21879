// Shared set-up of the fuzz targets: the engine's and the game's types registered and
// the game's content loaded once per process, the log kept quiet. Each target defines
// LLVMFuzzerTestOneInput; built with clang's libFuzzer by `make fuzz`, and with the
// replay driver (ReplayMain.cpp) by the normal test build.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/Application.h"

namespace snip::fuzz {

/// The application with every type registered and data/ loaded (created on first use).
Application& App();

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace snip::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
