// What a header needs to talk about JSON without the JSON library itself: the
// `Json` name (declared only), the load error, the read and write contexts and the
// `Codec` / `EnumNames` templates to specialise. The full library costs every unit
// that includes it about two seconds, so widely included headers take this one;
// `engine/data/Codec.h` goes where JSON values are built or read, and
// `engine/data/Registry.h` where fields and methods are registered (the
// per-folder *Types.cpp files).
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

namespace snip {

using Json = nlohmann::json;

/// Bad content: names the file, the JSON path and what was expected.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string path, std::string message)
        : std::runtime_error(file + ": at " + (path.empty() ? "/" : path) + ": " + message),
          file_(std::move(file)), path_(std::move(path)) {}
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string file_, path_;
};

class ReadContext;
class WriteContext;

/// Names for an enum's values, so data may say "Kinematic" instead of 1:
///   template <> struct EnumNames<BodyType> { static constexpr const char* names[] = {"Dynamic", "Kinematic", "Static"}; };
template <class E>
struct EnumNames;

/// Reads and writes field values of type T (specialisations in Codec.h and next to the types).
template <class T, class = void>
struct Codec;

}  // namespace snip
