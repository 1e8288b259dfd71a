// Where everything of a package and of its build lies.
#include "package/package_layout.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "package/messages.h"

namespace package {
namespace {

namespace fs = std::filesystem;

// Turns a command line's options into one set of absolute paths, then answers questions about
// single solutions from them. makeLayout settles the package root and the build directory first,
// since the defaults lie below one or the other; it does not check that anything exists. Finding a
// program or a compile failure looks at the disk anew on each call, so the answer follows the
// build's state at that moment.
std::string absoluteForm(const fs::path& path) {
    // A relative path is resolved against the working directory of this moment, so the layout must
    // be made before that changes. Normalising is purely textual and follows no symbolic links.
    return fs::absolute(path).lexically_normal().string();
}

std::string orDefault(const std::string& given, const fs::path& fallback) {
    return absoluteForm(given.empty() ? fallback : fs::path(given));
}

// "none" turns a check off; otherwise the path, or its default.
std::string unlessNone(const std::string& given, const fs::path& fallback) {
    // Only the bare word counts: a folder of that name can still be given as "./none".
    return given == "none" ? "" : orDefault(given, fallback);
}

// Directories usually carry the execute bit too, so access alone would accept them.
bool isExecutableFile(const std::string& path) {
    return fs::is_regular_file(path) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

PackageLayout makeLayout(const LayoutOptions& options) {
    const fs::path root = options.packageRoot;
    const fs::path namedBuild = options.buildDirectory.empty() ? root / "build" / "release"
                                                               : fs::path(options.buildDirectory);
    const fs::path build = absoluteForm(namedBuild);
    PackageLayout layout;
    layout.packageRoot = absoluteForm(root);
    layout.buildDirectory = build.string();
    // Stays relative if it was given so: with the default root "." this is "build/release".
    layout.buildAsNamed = namedBuild.lexically_normal().string();
    layout.problem = orDefault(options.problem, root / "problem.yaml");
    layout.submissions = orDefault(options.submissions, root / "solutions" / "submissions.yaml");
    layout.statement = orDefault(options.statement, root / "statement" / "statement.md");
    layout.solutionSources = unlessNone(options.sources, root / "solutions");
    layout.sums = unlessNone(options.sums, root / "testset" / "sha256sums.txt");
    layout.plan = unlessNone(options.plan, root / "testset" / "plan.txt");
    layout.validatorSelfTests =
        orDefault(options.validatorSelfTests, root / "validator" / "selftests");
    layout.checkerSelfTests = orDefault(options.checkerSelfTests, root / "checker" / "selftests");
    layout.tests = orDefault(options.tests, build / "testset");
    layout.solutionPrograms = orDefault(options.solutions, build / "solutions");
    layout.validator = orDefault(options.validator, build / "validator" / "validator");
    layout.checker = orDefault(options.checker, build / "checker" / "checker");
    layout.work = orDefault(options.work, build / "runner" / "work");
    layout.report = orDefault(options.report, build / "runner" / "report.json");
    // The page's name: the report's with ".html" for ".json", or appended.
    const std::string json = ".json";
    const std::string name = fs::path(layout.report).filename().string();
    // The name must be longer than the ending, or the stem would be empty: "report.json" gives
    // "report", but ".json" alone is kept whole and becomes ".json.html".
    const bool jsonEnding = name.size() > json.size() &&
                            name.compare(name.size() - json.size(), json.size(), json) == 0;
    const fs::path reportFolder = fs::path(layout.report).parent_path();
    const std::string stem = jsonEnding ? name.substr(0, name.size() - json.size()) : name;
    layout.reportPage = (reportFolder / (stem + ".html")).string();
    layout.incompleteReport = (reportFolder / (stem + ".incomplete.json")).string();
    layout.incompleteReportPage = (reportFolder / (stem + ".incomplete.html")).string();
    layout.exportOutput = orDefault(options.exportOutput, build / "export");
    // These two follow the build directory even when the export output is given elsewhere.
    layout.exportWork = (build / "export" / "work").string();
    layout.judgeSources = (build / "export" / "judge_sources.txt").string();
    return layout;
}

// Where the sources are known, the source's kind decides, so that a program left in the build
// from an older source of the other kind is never run.
std::string PackageLayout::programOf(const std::string& solution) const {
    const std::string executable = (fs::path(solutionPrograms) / solution).string();
    const std::string python = executable + ".py";
    if (!solutionSources.empty()) {
        const fs::path sources = solutionSources;
        // With both sources or neither, the executable's path is returned, whether or not that
        // file exists.
        const bool pythonSource = fs::is_regular_file(sources / (solution + ".py")) &&
                                  !fs::exists(sources / (solution + ".cpp"));
        return pythonSource ? python : executable;
    }
    if (!isExecutableFile(executable) && fs::is_regular_file(python)) return python;
    return executable;
}

std::string PackageLayout::compileRecordOf(const std::string& solution) const {
    return (fs::path(solutionPrograms) / (solution + ".compile-error")).string();
}

// The record's existence alone means failure: an empty one still yields a message, never nullopt.
std::optional<std::string> PackageLayout::compileFailureOf(const std::string& solution) const {
    std::ifstream record(compileRecordOf(solution), std::ios::binary);
    if (!record) return std::nullopt;
    std::string line, first, firstError;
    while (std::getline(record, line)) {
        // Binary mode keeps the carriage return of a CRLF line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first.empty() && !line.empty()) first = line;
        if (line.find("error") != std::string::npos) {
            firstError = line;
            break;
        }
    }
    std::string shown = !firstError.empty() ? firstError
                        : !first.empty()    ? first
                                            : messages::compilerSaidNothing();
    for (const std::string& directory : {solutionSources, solutionPrograms}) {
        // An empty directory would make the prefix "/" and strip every slash from the message.
        if (directory.empty()) continue;
        const std::string prefix = directory + "/";
        // Each erase shortens the text, so the search ends: "/p/solutions/a.cpp:3: error" becomes
        // "a.cpp:3: error".
        for (std::size_t at; (at = shown.find(prefix)) != std::string::npos;)
            shown.erase(at, prefix.size());
    }
    return shown;
}

bool isRunnableProgram(const std::string& path) {
    // A Python source needs no execute bit, because the interpreter is what gets executed.
    return fs::path(path).extension() == ".py" ? fs::is_regular_file(path) : isExecutableFile(path);
}

}  // namespace package
