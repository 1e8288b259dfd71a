// `runner` and `runner run`: proves a jury package sound, or says exactly where it is not.
//
// First brings the build up to date with the package's files (runner/build_first.h), so that it
// never judges an older program or test. Then runs the validator and checker self-tests,
// validates every test, runs every declared solution on every test under the package's limits
// and compares the verdicts with the declarations.
// Inputs: the package root (problem.yaml, solutions/submissions.yaml, validator/selftests,
// checker/selftests) and a build of it (testset/, solutions/, validator/validator,
// checker/checker); every path can be given on its own (runner --help).
// Outputs: the report on standard output (coloured, with progress, on a terminal), the JSON
// report (default <build>/runner/report.json: removed at the start, written whole at the end,
// and one that says "complete": false and why when the run did not reach its end) and the page
// drawn from it beside it (report.html, the same way), errors as one line on standard error.
// Every program is run isolated (isolation/sandbox.h); where that is impossible the runner says why
// and judges nothing unless started with --no-isolation. A partial run (--solution, --test) runs
// only the chosen solutions and tests; it says so and never calls the package sound. Exit codes: 0
// the package (or the part run) behaves as declared, 1 it does not, 2 the runner could not run it
// (bad options, unreadable declarations or test set, missing jury program, an unknown solution or
// test chosen), 128 + the signal when interrupted.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "export/export_check.h"
#include "package/package_layout.h"
#include "runner/build_first.h"
#include "runner/command_line.h"
#include "runner/commands.h"
#include "runner/html_report.h"
#include "runner/json_report.h"
#include "runner/messages.h"
#include "runner/package_run.h"
#include "runner/text_report.h"

namespace runner {
namespace {

namespace fs = std::filesystem;
namespace messages = runner::messages;

enum ExitCode { Sound = 0, NotSound = 1, CannotRun = 2, InterruptedBase = 128 };

bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// "NNN" or "A-B" with A <= B.
std::optional<runner::PackageConfiguration::TestRange> parseTestRange(const std::string& text) {
    std::size_t dash = text.find('-');
    std::string first = text.substr(0, dash);
    std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
    if (!isDecimal(first) || !isDecimal(last) || std::stol(first) > std::stol(last))
        return std::nullopt;
    return runner::PackageConfiguration::TestRange{std::stol(first), std::stol(last), text};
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

// report.json and report.html beside it, from one document.
bool writeReports(const package::PackageLayout& layout, const runner::ReportDocument& document) {
    bool json = writeReport(layout.report, runner::formatJsonDocument(document));
    bool page = writeReport(layout.reportPage, runner::formatHtmlReport(document));
    return json && page;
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
    package::LayoutOptions paths;
    std::string colour = "auto", taskRules = "haul";
    std::vector<std::string> solutionNames, testSelections;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int repeats = 3;
    double wallLimit = 0;
    bool noIsolation = false, fresh = false;
    command_line::addPackagePaths(app, {paths.packageRoot, paths.buildDirectory, paths.problem,
                                        paths.submissions, paths.solutions, paths.checker});
    app.add_option("--tests", paths.tests, "test-set directory (default: <build>/testset)");
    app.add_option("--validator", paths.validator,
                   "validator program (default: <build>/validator/validator)");
    app.add_option("--validator-selftests", paths.validatorSelfTests,
                   "default: <package>/validator/selftests");
    app.add_option("--checker-selftests", paths.checkerSelfTests,
                   "default: <package>/checker/selftests");
    app.add_option("--report", paths.report, "JSON report (default: <build>/runner/report.json)");
    app.add_option("--work", paths.work,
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
    app.add_flag("--fresh", fresh,
                 "judge every run again, taking nothing from the result store (default: reuse "
                 "the results whose programs, tests, checker and limits are unchanged)");
    app.add_option("--color", colour, "auto, always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    app.add_option("--solution", solutionNames,
                   "run only this declared solution (repeatable); a partial run")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--test", testSelections,
                   "run only this test, NNN, or the tests of a range A-B (repeatable); a partial "
                   "run")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(CLI::Validator(
            [](std::string& text) {
                if (parseTestRange(text)) return std::string();
                const std::size_t dash = text.find('-');
                if (dash != std::string::npos) {
                    const std::string first = text.substr(0, dash), last = text.substr(dash + 1);
                    if (isDecimal(first) && isDecimal(last))
                        return messages::reversedTestRange(text, first, last);
                }
                return messages::badTestSelection(text);
            },
            "NNN or A-B"));
    app.add_option("--sources", paths.sources,
                   "the solutions' sources, matched with the declarations (default: "
                   "<package>/solutions; none: not matched)");
    app.add_option("--sums", paths.sums,
                   "the committed sums of the test set (default: "
                   "<package>/testset/sha256sums.txt; none: not compared)");
    app.add_option("--plan", paths.plan,
                   "the test plan the manifest must follow (default: <package>/testset/plan.txt; "
                   "none: not compared)");
    app.add_option("--statement", paths.statement,
                   "the statement whose samples are the first tests (default: "
                   "<package>/statement/statement.md)");
    app.add_option("--task-rules", taskRules,
                   "haul: check the test set by this task's rules (default); none: a package of "
                   "another task")
        ->check(CLI::IsMember({"haul", "none"}));
    if (auto exitCode = command_line::parse(app, argc, argv, messages::runUsage())) {
        return *exitCode;
    }

    runner::PackageConfiguration configuration;
    configuration.layout = package::makeLayout(paths);
    configuration.taskRules = taskRules == "haul";
    configuration.solutionNames = solutionNames;
    for (const std::string& selection : testSelections)
        configuration.testRanges.push_back(*parseTestRange(selection));  // checked when parsed
    configuration.jobs = jobs;
    configuration.repeats = repeats;
    configuration.wallLimitSeconds = wallLimit;
    // The store beside the work directory: <build>/runner/results unless --work says otherwise.
    configuration.resultStore =
        (fs::path(configuration.layout.work).parent_path() / "results").string();
    configuration.fresh = fresh;
    const std::string& reportPath = configuration.layout.report;

    // No earlier report may stand for this run, whatever happens to it.
    std::error_code removeError;
    fs::remove(reportPath, removeError);
    fs::remove(configuration.layout.reportPage, removeError);

    const BuildFirstResult built = buildFirst(configuration.layout, jobs);
    for (const std::string& note : built.notes) std::cerr << messages::setupNote(note) << "\n";
    if (!built.problem.empty()) {
        std::cerr << messages::setupError(built.problem) << "\n";
        writeReports(configuration.layout,
                     runner::incompleteJsonReport(messages::setupError(built.problem),
                                                  isolation::Accounting::NotIsolated));
        return CannotRun;
    }

    bool terminal = isatty(STDOUT_FILENO) == 1;
    bool useColour = colour == "always" || (colour == "auto" && terminal);
    std::string isolationProblem;
    std::unique_ptr<isolation::Sandbox> sandbox =
        command_line::makeSandbox(noIsolation, isolationProblem);
    if (!sandbox) {
        std::cerr << messages::cannotIsolate(isolationProblem) << "\n";
        writeReports(configuration.layout,
                     runner::incompleteJsonReport(messages::cannotIsolate(isolationProblem),
                                                  isolation::Accounting::NotIsolated));
        return CannotRun;
    }
    configuration.sandbox = sandbox.get();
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
        writeReports(configuration.layout,
                     runner::incompleteJsonReport(reason, sandbox->accounting()));
        return interrupted ? InterruptedBase + isolation::interruptSignal() : CannotRun;
    }
    if (terminal) std::printf("\r\033[K");
    if (report.interrupted) {
        std::cerr << messages::interrupted(isolation::interruptSignal()) << "\n";
        writeReports(
            configuration.layout,
            runner::incompleteJsonReport(messages::reportInterrupted(isolation::interruptSignal()),
                                         sandbox->accounting()));
        return InterruptedBase + isolation::interruptSignal();
    }

    // What the export would refuse is the package's fault too, named before it is called sound.
    if (configuration.taskRules && !configuration.layout.solutionSources.empty()) {
        try {
            for (const haul_export::ExportProblem& problem :
                 haul_export::exportProblems(configuration.layout)) {
                if (problem.skippedFormat.empty()) {
                    report.mismatches.push_back(messages::exportProblem(problem.text));
                } else {
                    report.notes.push_back(problem.text);
                }
            }
        } catch (const std::exception& error) {
            report.mismatches.push_back(messages::exportProblem(error.what()));
        }
    }

    bool written = writeReports(configuration.layout, runner::jsonReport(report));
    std::cout << runner::formatTextReport(report, useColour) << std::flush;
    if (!written) {
        std::cerr << messages::setupError(messages::cannotWriteReport(reportPath)) << "\n";
        return CannotRun;
    }
    return report.asDeclared() ? Sound : NotSound;
}

}  // namespace runner
