// `runner` and `runner run`: proves a jury package sound, or says exactly where it is not.
//
// Runs the validator and checker self-tests, validates every test, runs every declared solution
// on every test under the package's limits and compares the verdicts with the declarations.
// Inputs: the package root (problem.yaml, solutions/submissions.yaml, validator/selftests,
// checker/selftests) and a build of it (testset/, solutions/, validator/validator,
// checker/checker); every path can be given on its own (runner --help).
// Outputs: the report on standard output (coloured, with progress, on a terminal), the JSON
// report (default <build>/runner/report.json: removed at the start, written whole at the end,
// and one that says "complete": false and why when the run did not reach its end), errors as one
// line on standard error. Every program is run isolated (bubblewrap); where that is impossible
// the runner says why and judges nothing unless started with --no-isolation.
// Exit codes: 0 the package behaves as declared, 1 it does not, 2 the runner could not run it
// (bad options, unreadable declarations or test set, missing jury program), 128 + the signal
// when interrupted.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "runner/command_line.h"
#include "runner/commands.h"
#include "runner/json_report.h"
#include "runner/messages.h"
#include "runner/package_run.h"
#include "isolation/process.h"
#include "runner/text_report.h"

namespace runner {
namespace {

namespace fs = std::filesystem;
namespace messages = runner::messages;

enum ExitCode { Sound = 0, NotSound = 1, CannotRun = 2, InterruptedBase = 128 };

std::string orDefault(const std::string& given, const fs::path& fallback) {
    return given.empty() ? fallback.string() : given;
}

// Written beside its place and renamed there, so that a reader never sees half a report.
bool writeReport(const std::string& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    std::string temporary = path + ".partial-" + std::to_string(getpid());
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file || std::rename(temporary.c_str(), path.c_str()) != 0) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

int runCommand(int argc, char** argv) {
    const bool namedRun = argc > 0 && std::string(argv[0]) == "run";
    CLI::App app{
        "Runs a jury package: self-tests, test validation, every solution on every test, "
        "and the check against the declarations.",
        command_line::programName(argv[0], "run", !namedRun)};
    app.footer(namedRun ? std::string(messages::runExitCodesHelp()) : messages::commandsHelp());
    app.option_defaults()->multi_option_policy(
        CLI::MultiOptionPolicy::TakeLast);  // the last one given counts
    std::string packageRoot = ".";
    std::string buildDirectory, problem, submissions, tests, solutions, validator, checker;
    std::string validatorSelfTests, checkerSelfTests, reportPath, workDirectory, colour = "auto";
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int repeats = 3;
    double wallLimit = 0;
    bool noIsolation = false;
    app.add_option("--package", packageRoot, "package root (default: the current directory)");
    app.add_option("--build", buildDirectory, "build directory (default: <package>/build/release)");
    app.add_option("--problem", problem, "problem.yaml (default: <package>/problem.yaml)");
    app.add_option("--submissions", submissions,
                   "submissions.yaml (default: <package>/solutions/submissions.yaml)");
    app.add_option("--tests", tests, "test-set directory (default: <build>/testset)");
    app.add_option("--solutions", solutions,
                   "directory of the solution programs (default: <build>/solutions)");
    app.add_option("--validator", validator,
                   "validator program (default: <build>/validator/validator)");
    app.add_option("--checker", checker, "checker program (default: <build>/checker/checker)");
    app.add_option("--validator-selftests", validatorSelfTests,
                   "default: <package>/validator/selftests");
    app.add_option("--checker-selftests", checkerSelfTests, "default: <package>/checker/selftests");
    app.add_option("--report", reportPath, "JSON report (default: <build>/runner/report.json)");
    app.add_option("--work", workDirectory,
                   "directory for the runs' temporary directories (default: <build>/runner/work)");
    app.add_option("--jobs,-j", jobs,
                   "runs at a time, 1 to 1024 (default: all cores; 1: one at a time)")
        ->check(command_line::wholeNumberIn(1, 1024))
        ->type_name("N");
    app.add_option("--repeats", repeats,
                   "attempts of a run near a limit, judged by their median, 1 to 99 (default: 3)")
        ->check(command_line::wholeNumberIn(1, 99))
        ->type_name("N");
    app.add_option("--wall-limit", wallLimit,
                   "wall-clock limit of a run in seconds, 0.001 to 3600 (default: 3 x the time "
                   "limit)")
        ->check(command_line::secondsIn(0.001, 3600))
        ->type_name("SECONDS");
    app.add_flag("--no-isolation", noIsolation,
                 "run the programs without a sandbox (only where isolation is impossible; the "
                 "reports say \"not isolated\")");
    app.add_option("--color", colour, "auto, always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    if (auto exitCode = command_line::parse(app, argc, argv, messages::runUsage())) {
        return *exitCode;
    }

    fs::path root = packageRoot;
    fs::path build = orDefault(buildDirectory, root / "build" / "release");
    runner::PackageConfiguration configuration;
    configuration.problemPath = orDefault(problem, root / "problem.yaml");
    configuration.submissionsPath = orDefault(submissions, root / "solutions" / "submissions.yaml");
    configuration.testSetDirectory = orDefault(tests, build / "testset");
    configuration.solutionsDirectory = orDefault(solutions, build / "solutions");
    configuration.validatorPath = orDefault(validator, build / "validator" / "validator");
    configuration.checkerPath = orDefault(checker, build / "checker" / "checker");
    configuration.validatorSelfTests =
        orDefault(validatorSelfTests, root / "validator" / "selftests");
    configuration.checkerSelfTests = orDefault(checkerSelfTests, root / "checker" / "selftests");
    configuration.workDirectory = orDefault(workDirectory, build / "runner" / "work");
    configuration.jobs = jobs;
    configuration.repeats = repeats;
    configuration.wallLimitSeconds = wallLimit;
    reportPath = orDefault(reportPath, build / "runner" / "report.json");

    // No earlier report may stand for this run, whatever happens to it.
    std::error_code removeError;
    fs::remove(reportPath, removeError);

    bool terminal = isatty(STDOUT_FILENO) == 1;
    bool useColour = colour == "always" || (colour == "auto" && terminal);
    std::string isolationProblem = isolation::installProcessGuard(!noIsolation);
    struct GuardRelease {
        ~GuardRelease() { isolation::releaseProcessGuard(); }
    } guardRelease;
    if (!isolationProblem.empty()) {
        std::cerr << messages::cannotIsolate(isolationProblem) << "\n";
        writeReport(reportPath, runner::formatIncompleteJsonReport(
                                    messages::cannotIsolate(isolationProblem),
                                    isolation::accounting()));
        return CannotRun;
    }
    runner::ProgressCallback progress;
    if (terminal) {
        progress = [](const std::string& phase, std::size_t done, std::size_t total) {
            if (total == 0) {
                std::printf("\r\033[K%s", phase.c_str());
            } else {
                std::printf("\r\033[K%s: %zu of %zu", phase.c_str(), done, total);
            }
            std::fflush(stdout);
        };
    }

    runner::PackageReport report;
    try {
        report = runner::runPackage(configuration, progress);
    } catch (const std::exception& error) {
        if (terminal) std::printf("\r\033[K");
        std::cerr << messages::setupError(error.what()) << "\n";
        bool interrupted = isolation::interruptRequested();
        std::string reason = interrupted ? messages::reportInterrupted(isolation::interruptSignal())
                                         : messages::setupError(error.what());
        writeReport(reportPath,
                    runner::formatIncompleteJsonReport(reason, isolation::accounting()));
        return interrupted ? InterruptedBase + isolation::interruptSignal() : CannotRun;
    }
    if (terminal) std::printf("\r\033[K");
    if (report.interrupted) {
        std::cerr << messages::interrupted(isolation::interruptSignal()) << "\n";
        writeReport(reportPath, runner::formatIncompleteJsonReport(
                                    messages::reportInterrupted(isolation::interruptSignal()),
                                    isolation::accounting()));
        return InterruptedBase + isolation::interruptSignal();
    }

    bool written = writeReport(reportPath, runner::formatJsonReport(report));
    std::cout << runner::formatTextReport(report, useColour) << std::flush;
    if (!written) {
        std::cerr << messages::setupError(messages::cannotWriteReport(reportPath)) << "\n";
        return CannotRun;
    }
    return report.sound() ? Sound : NotSound;
}

}  // namespace runner
