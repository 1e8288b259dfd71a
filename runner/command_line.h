// What the command line of every runner command shares: its name in the help, the package's
// paths, and numeric options that check their range and name it in plain numbers. (--help and a
// misuse are answered by the command's session, runner/session.h.)
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "package/package_layout.h"

namespace runner::command_line {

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
void addPackagePaths(CLI::App& app, package::LayoutOptions& paths);

}  // namespace runner::command_line
