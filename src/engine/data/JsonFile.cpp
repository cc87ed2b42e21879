/*
 * Reads a whole file into memory and parses it, turning the JSON library's exceptions into
 * LoadError. The text is kept whole because error positions are worked out from it.
 */
#include "engine/data/JsonFile.h"

#include <fstream>
#include <sstream>

#include "engine/data/Codec.h"

namespace snip {

Json ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path, "", "cannot open the file");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(ss.str(), path);
}

Json ParseJsonText(const std::string& text, const std::string& path) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column.
        size_t pos = std::min<size_t>(e.byte, text.size());
        int line = 1, col = 1;
        for (size_t i = 0; i + 1 < pos; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        auto cut = what.find("parse error");
        throw LoadError(path, "", "malformed JSON at line " + std::to_string(line) + ", column " +
                                      std::to_string(col) + ": " + (cut == std::string::npos ? what : what.substr(cut)));
    } catch (const Json::out_of_range& e) {
        // A number beyond a double (1e400) is refused by the parser with this one.
        std::string what = e.what();
        // Drops the library's own prefix before this phrase, or keeps the full message if the
        // phrase is absent.
        auto cut = what.find("number overflow");
        throw LoadError(path, "", "malformed JSON: " + (cut == std::string::npos ? what : what.substr(cut)));
    }
}

}  // namespace snip
