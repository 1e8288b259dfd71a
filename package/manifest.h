// The generated test set: the manifest "NNN<TAB>plan line" and the files NNN.in and NNN.ans
// beside it. Loading throws TestSetError with one line that names the fault.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace package {

struct TestSetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TestCase {
    std::string id;        // "001"
    std::string planLine;  // the line of the test plan that made it
    std::string inputPath;
    std::string answerPath;
};

// Reads "<directory>/manifest.tsv"; every listed test must have its .in and .ans files.
std::vector<TestCase> loadTestSet(const std::string& directory);

}  // namespace package
