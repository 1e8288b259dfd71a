// Helpers of the test-set tests: bytes of files, the generated tests, and running a
// built program on real files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace haul_testset {

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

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

// A fresh empty directory, removed with everything in it at the end of the scope.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const std::string& label);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct ProgramRun {
    int exitCode;  // -1 when the program did not end normally
    std::string standardOutput;
    std::string standardError;
};

// Runs the command line (a program and its arguments) in the working directory with standard
// input read from the file (empty for none) and collects both output streams.
ProgramRun runProgram(const std::vector<std::string>& commandLine,
                      const std::filesystem::path& workingDirectory,
                      const std::filesystem::path& standardInput);

}  // namespace haul_testset
