// Reading a whole file, the one way every tool and test of the package does it: as bytes, with no
// line-end translation. Header-only, so that the test support below every folder shares it too.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace package {

// The file's bytes, or nothing when it cannot be opened.
inline std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The file's bytes, or "" when it cannot be opened: for a file whose absence another check names.
inline std::string readWholeFile(const std::string& path) { return fileBytes(path).value_or(""); }

}  // namespace package
