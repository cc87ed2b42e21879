// Reading a JSON file with errors that name the file, line and column.
#pragma once
#include <string>

#include "engine/data/CodecFwd.h"

namespace snip {

/// Parses `path`; throws LoadError naming the file (missing file, bad JSON with line and column).
Json ReadJsonFile(const std::string& path);
/// Parses JSON text read from `file` (named in the errors, with line and column).
Json ParseJsonText(const std::string& text, const std::string& file);

}  // namespace snip
