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
// Exit codes: 0 every export written; 1 the package cannot be exported as it is (nothing is
// written then); 2 bad options, or the build failed or is older than the package; 128 + the
// signal when interrupted.
#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <iostream>

#include "export/export_error.h"
#include "export/export_run.h"
#include "export/formats.h"
#include "export/messages.h"
#include "host/interrupts.h"
#include "isolation/sandbox.h"
#include "package/package_layout.h"
#include "runner/build_first.h"
#include "runner/command_line.h"
#include "runner/commands.h"
#include "runner/messages.h"
#include "runner/report_exports.h"

namespace runner {
namespace {

namespace fs = std::filesystem;
namespace exportText = haul_export::messages;

enum ExitCode { Exported = 0, CannotExport = 1, BadOptions = 2, InterruptedBase = 128 };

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

}  // namespace

int exportCommand(int argc, char** argv) {
    CLI::App app{"Writes the package in judge formats: a directory and a zip per format." +
                 std::string("\nFormats:") + formatList()};
    app.name("runner export");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    package::LayoutOptions paths;
    std::vector<std::string> formats;
    command_line::addPackagePaths(app, {paths.packageRoot, paths.buildDirectory, paths.problem,
                                        paths.submissions, paths.solutions, paths.checker});
    app.add_option("--output", paths.exportOutput,
                   "where the exports go (default: <build>/export)");
    app.add_option("--format", formats, "a format to write, repeatable (default: every format)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--statement", paths.statement,
                   "the statement (default: <package>/statement/statement.md)");
    app.add_option("--tests", paths.tests, "test-set directory (default: <build>/testset)");
    if (auto exitCode =
            command_line::parse(app, argc, argv, exportText::usage(), "runner export")) {
        return *exitCode;
    }

    haul_export::ExportConfiguration configuration;
    configuration.layout = package::makeLayout(paths);
    configuration.formats = formats;
    for (const std::string& name : formats) {
        bool known = false;
        for (const haul_export::ExportFormat& format : haul_export::exportFormats()) {
            known = known || name == format.name;
        }
        if (!known) {
            std::vector<std::string> names;
            for (const haul_export::ExportFormat& format : haul_export::exportFormats())
                names.push_back(format.name);
            std::cerr << exportText::commandError(exportText::unknownFormat(name) +
                                                  runner::messages::knownNames(names))
                      << "\n";
            return BadOptions;
        }
    }

    const BuildFirstResult built = buildFirst(configuration.layout, 1);
    for (const std::string& note : built.notes)
        std::cerr << exportText::commandError(runner::messages::noteText(note)) << "\n";
    if (!built.problem.empty()) {
        std::cerr << exportText::commandError(built.problem) << "\n";
        return BadOptions;
    }

    // Nothing is isolated (the export runs no solution); the sandbox, not isolating, routes an
    // interruption to the export, which stops at its next step and ends the tools it started.
    const std::unique_ptr<isolation::Sandbox> sandbox = isolation::Sandbox::make(false);
    std::vector<ExportEntry> exports;
    try {
        for (const haul_export::ExportedFormat& exported : haul_export::runExport(configuration)) {
            if (!exported.skipped.empty()) {
                std::cout << exported.skipped << "\n";
                continue;
            }
            std::cout << exportText::exportedLine(exported.format, shown(exported.directory),
                                                  shown(exported.zip), exported.files,
                                                  exported.zipBytes)
                      << "\n";
            for (const std::string& line : exported.leftOut) std::cout << "  " << line << "\n";
            exports.push_back({exported.format, shown(exported.directory), shown(exported.zip),
                               exported.files, exported.zipBytes});
        }
    } catch (const std::exception& error) {
        if (host::interruptRequested()) {
            std::cerr << exportText::commandError(exportText::interrupted()) << "\n";
            return InterruptedBase + host::interruptSignal();
        }
        std::cerr << exportText::commandError(error.what()) << "\n";
        return CannotExport;
    }
    // The last package run's report and page list what was written.
    const std::string unrecorded =
        recordExports(configuration.layout.report, configuration.layout.reportPage, exports);
    if (!unrecorded.empty()) {
        std::cerr << exportText::commandError(unrecorded) << "\n";
        return CannotExport;
    }
    return Exported;
}

}  // namespace runner
