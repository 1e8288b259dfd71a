// The command line of every runner command, the same way for each: `--help` prints the command's
// help on standard output; a misuse is one line "runner: <what is wrong>" and the usage line on
// standard error; numeric options check their range and name it in plain numbers.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>

#include "isolation/sandbox.h"

namespace runner::command_line {

// Exit code of a command that could not run because of its command line.
constexpr int misuseExitCode = 2;

// The name a command's help shows: "runner" for the default command, else "runner NAME"
// (argv[0] is the command's name when it was chosen by one).
std::string programName(const char* argv0, const std::string& command, bool isDefault);

// Accepts a whole number in [low, high], written in decimal digits alone:
// "--jobs: "0" is not a whole number in [1, 1024]".
CLI::Validator wholeNumberIn(unsigned long long low, unsigned long long high);
// Accepts a number of seconds in [low, high]: "--wall-limit: 0 is not a number of seconds in
// [0.001, 3600]".
CLI::Validator secondsIn(double low, double high);

// The options every command has for finding the package and its build: --package, --build,
// --problem, --submissions, --solutions and --checker, each with its default in the help.
struct PackagePaths {
    std::string& packageRoot;
    std::string& buildDirectory;
    std::string& problem;
    std::string& submissions;
    std::string& solutions;
    std::string& checker;
};
void addPackagePaths(CLI::App& app, const PackagePaths& paths);

// Parses the command line. Returns nothing when the command is to run; otherwise the exit code
// after the help (0) or the misuse message and `usage` (misuseExitCode) were written. The
// misuse line starts with `program` and a colon: "runner", or "runner stress" for that command.
std::optional<int> parse(CLI::App& app, int argc, char** argv, const std::string& usage,
                         const std::string& program = "runner");

// The sandbox every run of a command is made in, made once, before the command starts a thread,
// and handed to whatever runs programs (isolated unless `--no-isolation`). nullptr, with the one
// line that says why in `problem`, when runs cannot be isolated here.
std::unique_ptr<isolation::Sandbox> makeSandbox(bool noIsolation, std::string& problem);

}  // namespace runner::command_line
