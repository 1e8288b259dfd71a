// Helpers of the test-set tests: the generated tests with their files' bytes, and the task
// values and least price of an input.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace haul_testset {

// One generated test: its number text ("001"), its plan line, and its files' bytes.
struct GeneratedTest {
    std::string name;
    std::string planLine;
    std::string input;
    std::string answer;
};

// The tests listed in manifest.tsv of the directory, in order; empty when it is missing.
std::vector<GeneratedTest> loadGeneratedTests(const std::filesystem::path& directory);

// n, B and T of a test read leniently; the strict byte check is the tests' own.
struct TaskValues {
    long long load = 0;
    long long largePrice = 0;
    long long smallPrice = 0;
};
TaskValues parseTaskValues(const std::string& input);

// The least price that covers the load, by trying every count of large carriers.
long long leastPrice(const TaskValues& values);

}  // namespace haul_testset
