// The bounds a judge-side validator checks, reported for a judge's tool that asks for them with
// "--constraints_file PATH": after a valid test, one line per value read,
//   NAME NAME REACHED_LOWEST REACHED_HIGHEST VALUE VALUE LOWEST HIGHEST
// (the name twice: once as the place the value is read, once as its name; 1 or 0 whether the
// value equals its bound; the value as the least and the greatest seen, this test being one).
// The tool gathers the lines over every test and tells which bounds the tests reach. Without
// the option nothing is written and the validator is what it is without this file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "export/judge_side/descriptors.h"

namespace judge_side {

inline const char* const constraintsOption = "--constraints_file";

struct CheckedValue {
    const char* name;
    long long value;
    long long lowest;  // the bounds checked, both inclusive
    long long highest;
};

inline std::string constraintsLine(const CheckedValue& checked) {
    const std::string value = std::to_string(checked.value);
    return std::string(checked.name) + " " + checked.name + " " +
           (checked.value == checked.lowest ? "1" : "0") + " " +
           (checked.value == checked.highest ? "1" : "0") + " " + value + " " + value + " " +
           std::to_string(checked.lowest) + " " + std::to_string(checked.highest) + "\n";
}

// The path given after the option (or as "--constraints_file=PATH"); null when there is none.
inline const char* constraintsPath(int argc, char** argv) {
    const std::size_t optionLength = std::strlen(constraintsOption);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], constraintsOption) == 0) return i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strncmp(argv[i], constraintsOption, optionLength) == 0 &&
            argv[i][optionLength] == '=') {
            return argv[i] + optionLength + 1;
        }
    }
    return nullptr;
}

// Writes the report to `path`, replacing it; false when it cannot be written whole.
inline bool writeConstraints(const char* path, const CheckedValue* values, std::size_t count) {
    std::string report;
    for (std::size_t i = 0; i < count; ++i) report += constraintsLine(values[i]);
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    const bool written = writeAll(file, report.data(), report.size());
    return ::close(file) == 0 && written;
}

}  // namespace judge_side
