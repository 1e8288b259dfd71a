// Runs a solution program the way a judge does: as its own process, in a fresh directory that
// holds the test as "haul.in", with the answer read back from "haul.out". Used by the tests and
// the benchmark of the solutions.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace solutions {

// A built solution program: its name and the path of its executable.
struct SolutionProgram {
    std::string name;
    std::string path;
};

// The eight programs of the package, in the order of the task's table.
const std::vector<SolutionProgram>& allSolutionPrograms();

// The built program of that name; fails the calling test when there is none.
const SolutionProgram& solutionProgram(const std::string& name);

// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string pathOf(const std::string& name) const { return path_ + "/" + name; }
    void writeFile(const std::string& name, const std::string& bytes) const;
    // The whole content, or nothing when the file does not exist or cannot be read.
    std::optional<std::string> readFile(const std::string& name) const;

  private:
    std::string path_;
};

// How a process ended and what it wrote on standard error.
struct ProcessEnd {
    bool exited = false;    // ended by exit or return from main
    int exitCode = -1;      // when exited
    int signalNumber = 0;   // when killed by a signal
    std::string errorText;  // all of standard error
};

// Runs `arguments` (the program path first) with `directory` as working directory, standard
// input and output on /dev/null, and waits for its end.
ProcessEnd runProcess(const std::vector<std::string>& arguments, const std::string& directory);

// One solution run on one test in a fresh directory.
struct SolutionRun {
    ProcessEnd end;
    std::optional<std::string> answer;  // the bytes of "haul.out", if it exists afterwards
};

SolutionRun runSolution(const std::string& programPath, const std::string& testBytes);

// "large small" of a run as two numbers; nothing unless the answer is exactly one such line.
struct CarrierPair {
    long long large = 0;
    long long small = 0;
};
std::optional<CarrierPair> parseAnswerLine(const std::string& answer);

}  // namespace solutions
