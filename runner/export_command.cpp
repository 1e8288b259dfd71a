// `runner export`: writes the package in every judge format (or the ones named) into the build
// tree, each as a directory named after the problem's short name and as a zip of that
// directory's contents.
//
// Inputs: the package root (problem.yaml, solutions/submissions.yaml, statement/statement.md,
// the solution sources, the validator, reader and checker sources) and a build of it (the test
// set, export/judge_sources.txt). Every path can be given on its own (--help). The machine's
// c++ builds the checker of CMS and its pdflatex the statement's PDF; no solution is run.
// Outputs: <output>/<short>-<format>/<short>/ and <output>/<short>-<format>.zip, one line per
// format on standard output, followed by a line for each solution the format has no folder
// for, and the exports listed in the report of the last sound package run
// (<build>/runner/report.json and its page report.html); an error as one line
// "runner export: ..." on standard error.
// Only a package that the last package run proved sound is exported: that run's report is
// complete, sound and no older than what it read (whyNotProven); --force exports any other,
// each export then holding UNPROVEN.txt with the reason.
// Exit codes (runner/session.h): 0 every export written; 1 the package cannot be exported as it is,
// or is not proven sound (nothing is written then); 2 could not run: bad options, no package or
// no build, or the build failed or is older than the package; 70 a bug of the runner; 128 + the signal when interrupted.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "export/export_error.h"
#include "export/export_run.h"
#include "export/formats.h"
#include "export/messages.h"
#include "package/package_layout.h"
#include "runner/command_options.h"
#include "runner/commands.h"
#include "runner/json_report.h"
#include "runner/messages.h"
#include "runner/report_exports.h"
#include "runner/session.h"

namespace runner {
namespace {

namespace fs = std::filesystem;
namespace exportText = haul_export::messages;

// A path below the working directory is shown from there, any other one whole.
std::string shown(const std::string& path) {
    const fs::path relative = fs::path(path).lexically_relative(fs::current_path());
    if (relative.empty() || *relative.begin() == "..") return path;
    return relative.string();
}

std::string formatList() {
    std::string list;
    for (const haul_export::ExportFormat& format : haul_export::exportFormats()) {
        list += std::string("\n  ") + format.name + ": " + format.purpose;
    }
    return list;
}

// A format named on the command line that is none of the known ones ends the command.
void requireKnownFormats(const std::vector<std::string>& formats) {
    std::vector<std::string> known;
    for (const haul_export::ExportFormat& format : haul_export::exportFormats())
        known.push_back(format.name);
    for (const std::string& name : formats) {
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw CommandFailure(ExitCode::CannotRun,
                                 exportText::unknownFormat(name) + messages::knownNames(known));
    }
}

// The seconds since the epoch of a report's "2026-12-24T15:04:05Z"; nothing for any other text.
std::optional<std::time_t> utcSeconds(const std::string& text) {
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    if (end == nullptr || *end != '\0') return std::nullopt;
    return timegm(&parts);
}

// What a package run reads and the export then ships: the declarations, the sources and built
// programs of the solutions, the validator and checker with their self-tests, the tests with
// their plan and sums. The build's other files (its own test programs, CMake's records) decide
// nothing the run proved.
std::vector<fs::path> runInputs(const package::PackageLayout& layout, const PackageReport& report) {
    std::vector<fs::path> inputs = {layout.problem,   layout.submissions,
                                    layout.validator, layout.checker,
                                    layout.sums,      layout.plan,
                                    layout.statement, fs::path(layout.tests) / "manifest.tsv"};
    for (const SolutionResult& solution : report.solutions) {
        inputs.push_back(layout.programOf(solution.declaration.name));
        for (const char* suffix : {".cpp", ".py"})
            inputs.push_back(fs::path(layout.solutionSources) /
                             (solution.declaration.name + suffix));
    }
    for (const std::string& directory :
         {layout.tests, layout.validatorSelfTests, layout.checkerSelfTests}) {
        if (directory.empty()) continue;
        // A directory that cannot be read is the run's to name, not the export's.
        std::error_code error;
        for (auto entry = fs::recursive_directory_iterator(directory, error);
             !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            const std::string extension = entry->path().extension().string();
            // The tests are NNN.in and NNN.ans beside the build's test programs.
            if (directory == layout.tests && extension != ".in" && extension != ".ans") continue;
            inputs.push_back(entry->path());
        }
    }
    return inputs;
}

// Why the last package run does not prove the package as it is now sound; empty when it does.
// "As it is now" is told by modification times: a file the run reads that changed after the run
// began (to the second, as the report records its start) makes the run stale. The build changes
// a program or a test only when it makes it anew, so an unchanged package keeps its times, and
// an edit undone still counts as a change, which errs on the side of running again.
std::string whyNotProven(const package::PackageLayout& layout) {
    std::ifstream file(layout.report, std::ios::binary);
    if (!file) return exportText::noReport(shown(layout.report));
    std::ostringstream text;
    text << file.rdbuf();
    const ReadReport read = readJsonReport(text.str());
    if (!read.document) return exportText::reportUnreadable(shown(layout.report), read.error);
    if (const auto* incomplete = std::get_if<IncompleteRun>(&read.document->run))
        return exportText::runIncomplete(incomplete->reason);
    const PackageReport& report = *read.document->complete();
    if (report.partial) return exportText::runPartial();
    if (!report.asDeclared())
        return exportText::runFound(
            messages::packageNotSound(static_cast<int>(report.mismatches.size())));
    const std::optional<std::time_t> started = utcSeconds(report.startedAt);
    if (!started) return exportText::reportUnreadable(shown(layout.report), "startedAt");
    for (const fs::path& input : runInputs(layout, report)) {
        struct stat status {};
        if (::stat(input.c_str(), &status) == 0 && status.st_mtime > *started)
            return exportText::runStale(report.startedAt, shown(input.string()));
    }
    return "";
}

ExitCode exportPackage(Session& session, const ExportOptions& options) {
    requireKnownFormats(options.formats);  // a wrong command line first, as a misuse is
    requirePackageFolder(options.paths);
    haul_export::ExportConfiguration configuration;
    configuration.layout = package::makeLayout(options.paths);
    configuration.formats = options.formats;
    session.buildFirst(configuration.layout, 1);
    // Nothing is isolated (the export runs no solution); the sandbox, not isolating, routes an
    // interruption to the export, which stops at its next step and ends the tools it started.
    session.makeSandbox(false);
    // Judges get only a package its last run proved sound, unless forced, and then marked so.
    const std::string unproven = whyNotProven(configuration.layout);
    if (!unproven.empty()) {
        if (!options.force)
            throw CommandFailure(ExitCode::NotAsDeclared, exportText::notProvenSound(unproven));
        session.out() << exportText::forcedLine(unproven) << "\n";
        configuration.unproven = unproven;
    }

    std::vector<ExportEntry> exports;
    for (const haul_export::ExportedFormat& exported : haul_export::runExport(configuration)) {
        if (!exported.skipped.empty()) {
            session.out() << exported.skipped << "\n";
            continue;
        }
        session.out() << exportText::exportedLine(exported.format, shown(exported.directory),
                                                  shown(exported.zip), exported.files,
                                                  exported.zipBytes)
                      << "\n";
        for (const std::string& line : exported.leftOut) session.out() << "  " << line << "\n";
        exports.push_back({exported.format, shown(exported.directory), shown(exported.zip),
                           exported.files, exported.zipBytes});
    }
    // The last package run's report and page list what was written, when that run proved it.
    if (!unproven.empty()) return ExitCode::Success;
    const std::string unrecorded =
        recordExports(configuration.layout.report, configuration.layout.reportPage, exports);
    if (!unrecorded.empty()) throw CommandFailure(ExitCode::NotAsDeclared, unrecorded);
    return ExitCode::Success;
}

}  // namespace

int exportCommand(int argc, char** argv, SessionServices services) {
    CLI::App app{"Writes the package in judge formats: a directory and a zip per format." +
                 std::string("\nFormats:") + formatList()};
    app.name("runner export");
    ExportOptions options;
    defineOptions(app, options);
    // An export that fails is the package's fault: it cannot be exported as it is.
    Session session({"runner export", exportText::usage(), ExitCode::NotAsDeclared,
                     "judges without isolation", [](int) { return exportText::interrupted(); }},
                    std::move(services));
    return session.run(app, argc, argv, [&] { return exportPackage(session, options); });
}

}  // namespace runner
