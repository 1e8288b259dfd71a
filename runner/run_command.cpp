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
// report (default <build>/runner/report.json, written whole at the end) and the page drawn from
// it beside it (report.html); a run that does not reach its end leaves those of the last
// complete run as they were and writes one that says "complete": false and why beside them
// (report.incomplete.json and .html), which the next complete run removes; errors as one line
// on standard error.
// Every program is run isolated (isolation/sandbox.h); where that is impossible the runner says why
// and judges nothing unless started with --no-isolation. A partial run (--solution, --test) runs
// only the chosen solutions and tests; it says so and never calls the package sound. Exit codes
// (runner/session.h): 0 the package (or the part run) behaves as declared, 1 it does not, 2 the
// runner could not run it (bad options, a failed build, unreadable declarations or test set,
// missing jury program, an unknown solution or test chosen), 70 a bug of the runner, 128 + the
// signal when interrupted.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "export/export_check.h"
#include "package/package_layout.h"
#include "runner/command_line.h"
#include "runner/command_options.h"
#include "runner/commands.h"
#include "runner/html_report.h"
#include "runner/json_report.h"
#include "runner/messages.h"
#include "runner/package_run.h"
#include "runner/session.h"
#include "runner/text_report.h"

// The texts only the package run's command writes.
namespace runner::messages {
namespace {

// The end of `runner run --help`.
const char* runExitCodesHelp() {
    return "Exit codes: 0 the package behaves as declared; 1 it does not; 2 it could not be run "
           "(also a wrong command line); 70 a bug of the runner (internal error); 128 + signal "
           "when "
           "interrupted.";
}
// The end of `runner --help`: the commands, then the exit codes.
std::string commandsHelp() {
    return "Commands (each answers --help):\n"
           "  runner [run] [OPTIONS]     the package run (the default command)\n"
           "  runner stress [OPTIONS]    stress testing: looks for an input that breaks a "
           "solution\n"
           "  runner export [OPTIONS]    the package for a judge\n"
           "  runner timelimit [OPTIONS] measures the solutions and proposes the time limit\n" +
           std::string(runExitCodesHelp());
}
std::string cannotWriteReport(const std::string& path) { return "cannot write the report " + path; }
// What would stop the export, as a mismatch of the package run.
std::string exportProblem(const std::string& what) { return "export: " + what; }
std::string reportInterrupted(int signal) {
    return "interrupted by signal " + std::to_string(signal);
}

}  // namespace
}  // namespace runner::messages

namespace runner {
namespace {

namespace fs = std::filesystem;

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

// A report and its page beside it, from one document.
bool writeReports(const std::string& report, const std::string& page,
                  const ReportDocument& document) {
    bool json = writeReport(report, formatJsonDocument(document));
    bool html = writeReport(page, formatHtmlReport(document));
    return json && html;
}

PackageConfiguration configurationOf(const RunOptions& options) {
    PackageConfiguration configuration;
    configuration.layout = package::makeLayout(options.paths);
    configuration.taskRules = options.taskRules;
    configuration.solutionNames = options.solutionNames;
    for (const std::string& selection : options.testSelections)
        configuration.testRanges.push_back(*parseTestRange(selection));  // checked when parsed
    configuration.jobs = options.jobs;
    configuration.repeats = options.repeats;
    configuration.wallLimitSeconds = options.wallLimitSeconds;
    // The store beside the work directory: <build>/runner/results unless --work says otherwise.
    configuration.resultStore =
        (fs::path(configuration.layout.work).parent_path() / "results").string();
    configuration.fresh = options.fresh;
    return configuration;
}

// What the export would refuse is the package's fault too, named before it is called sound.
void addExportProblems(const package::PackageLayout& layout, PackageReport& report) {
    try {
        for (const haul_export::ExportProblem& problem : haul_export::exportProblems(layout)) {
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

ExitCode judgePackage(Session& session, const RunOptions& options) {
    requirePackageFolder(options.paths);
    PackageConfiguration configuration = configurationOf(options);
    const package::PackageLayout& layout = configuration.layout;

    // Without a build there is nothing to judge, and no report to write in the build.
    session.requireBuild(layout);

    // A run that does not reach its end leaves a report that says why beside the last complete
    // one, which stays: what it proved is told stale by its time (runner export). The hook is
    // called after this body has ended: it holds its own copy of the layout.
    session.onFailure([&session, layout](const SessionFailure& failure) {
        const std::string reason =
            failure.signal != 0 ? messages::reportInterrupted(failure.signal) : failure.line;
        const isolation::Accounting accounting = session.sandbox()
                                                     ? session.sandbox()->accounting()
                                                     : isolation::Accounting::NotIsolated;
        writeReports(layout.incompleteReport, layout.incompleteReportPage,
                     incompleteJsonReport(reason, accounting));
    });

    session.buildFirst(layout, options.jobs);
    configuration.sandbox = &session.makeSandbox(
        !options.noIsolation, options.accounting == "process-limit"
                                  ? isolation::AccountingChoice::ProcessLimit
                                  : isolation::AccountingChoice::Best);
    ProgressCallback progress = [&session](const std::string& phase, std::size_t done,
                                           std::size_t total) {
        if (!session.terminal()) return session.logProgress(phase, done, total);
        session.showProgress(total == 0 ? phase
                                        : phase + ": " + std::to_string(done) + " of " +
                                              std::to_string(total));
    };
    PackageReport report = runPackage(configuration, progress);
    session.clearProgress();
    if (report.interrupted) {
        session.stopIfInterrupted();
        throw std::logic_error("the package run stopped for an interrupt, but none is recorded");
    }
    if (configuration.taskRules != "none" && !layout.solutionSources.empty())
        addExportProblems(layout, report);

    const bool written = writeReports(layout.report, layout.reportPage, jsonReport(report));
    if (written) {
        // The run reached its end: an earlier incomplete one says nothing more.
        std::error_code removeError;
        fs::remove(layout.incompleteReport, removeError);
        fs::remove(layout.incompleteReportPage, removeError);
    }
    const bool colour =
        options.colour == "always" || (options.colour == "auto" && session.terminal());
    session.out() << formatTextReport(report, colour, options.verbose) << std::flush;
    if (!written) {
        session.error(messages::cannotWriteReport(layout.report));
        return ExitCode::CannotRun;
    }
    return report.asDeclared() ? ExitCode::Success : ExitCode::NotAsDeclared;
}

}  // namespace

int runCommand(int argc, char** argv, SessionServices services) {
    const bool namedRun = argc > 0 && std::string(argv[0]) == "run";
    CLI::App app{
        "Runs a jury package: self-tests, test validation, every solution on every test, "
        "and the check against the declarations.",
        command_line::programName(argv[0], "run", !namedRun)};
    app.footer(namedRun ? std::string(messages::runExitCodesHelp()) : messages::commandsHelp());
    RunOptions options;
    defineOptions(app, options);
    Session session({"runner", messages::runUsage(), ExitCode::CannotRun,
                     "judges without isolation", messages::interrupted},
                    std::move(services));
    return session.run(app, argc, argv, [&] { return judgePackage(session, options); });
}

}  // namespace runner
