// Runs a solution program the way a judge does: as its own process, in a fresh directory that
// holds the test as "haul.in", with the answer read back from "haul.out". Used by the tests and
// the benchmark of the solutions; the child processes and directories themselves come from
// testing/child_process.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace solutions {

// A built solution program: its name and the path of its executable.
struct SolutionProgram {
    std::string name;
    std::string path;
};

// The eight programs of the task's table, in its order: they share one harness, whose layouts,
// file errors and answers the tests know.
const std::vector<SolutionProgram>& allSolutionPrograms();

// The built program of that name; fails the calling test when there is none.
const SolutionProgram& solutionProgram(const std::string& name);

// A solution as submissions.yaml declares it and the solutions folder holds it.
struct DeclaredSolution {
    SolutionProgram program;  // the built program (for C++) or the copied NAME.py
    std::string sourceFile;   // "NAME.cpp" or "NAME.py"
    bool isCpp = false;
    // Declared never to print a wrong answer: permitted nothing but AC and TLE, so every answer
    // it writes must be a cheapest pair.
    bool declaredCorrect = false;
};

// Every declared solution with its source, in declaration order; empty when submissions.yaml
// cannot be read (declarationError() says why).
const std::vector<DeclaredSolution>& declaredSolutions();
const std::string& declarationError();

// The declared C++ solutions, and those of them declared correct.
std::vector<DeclaredSolution> declaredCppSolutions();
std::vector<DeclaredSolution> declaredCorrectCppSolutions();

// How a process ended and what it wrote on standard error.
struct ProcessEnd {
    bool exited = false;    // ended by exit or return from main
    int exitCode = -1;      // when exited
    int signalNumber = 0;   // when killed by a signal
    std::string errorText;  // all of standard error
};

// Splits a child's end into exit and signal.
ProcessEnd processEnd(const ChildResult& result);

// Runs `program` with `arguments` in `directory`, standard input empty, and waits for its end.
ProcessEnd runProcess(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory);

// The whole content of a regular file; nothing when there is none at `path`.
std::optional<std::string> readFileIfPresent(const std::string& path);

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
