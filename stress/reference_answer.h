// The jury's answer to a stress input: the reference solution's "haul.out", run as a jury
// program in a directory of its own.
#pragma once

#include <string>

#include "isolation/sandbox.h"

namespace stress {

struct ReferenceAnswer {
    bool answered = false;
    std::string answer;  // the bytes of "haul.out"
    std::string why;     // when not answered
};

// `directory` exists and is the run's own; the input is copied into it as "haul.in".
ReferenceAnswer referenceAnswer(const isolation::Sandbox& sandbox, const std::string& referencePath,
                                const std::string& inputPath, const std::string& directory);

}  // namespace stress
