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
// Exit codes (runner/session.h): 0 every export written; 1 the package cannot be exported as it is
// (nothing is written then); 2 could not run: bad options, or the build failed or is older than
// the package; 70 a bug of the runner; 128 + the signal when interrupted.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "export/export_error.h"
#include "export/export_run.h"
#include "export/formats.h"
#include "export/messages.h"
#include "package/package_layout.h"
#include "runner/command_options.h"
#include "runner/commands.h"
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

ExitCode exportPackage(Session& session, const ExportOptions& options) {
    requireKnownFormats(options.formats);
    haul_export::ExportConfiguration configuration;
    configuration.layout = package::makeLayout(options.paths);
    configuration.formats = options.formats;
    session.buildFirst(configuration.layout, 1);
    // Nothing is isolated (the export runs no solution); the sandbox, not isolating, routes an
    // interruption to the export, which stops at its next step and ends the tools it started.
    session.makeSandbox(false);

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
    // The last package run's report and page list what was written.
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
