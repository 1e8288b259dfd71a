// Where everything of a package and of its build lies, decided once from the command line's
// --package and --build (and any path given on its own), so that every command reads the same
// files: the declarations, the sources, the test set, the jury programs, the work directories,
// and the one rule that finds a solution's program.
#pragma once

#include <optional>
#include <string>

namespace package {

// The paths as a command line gives them: empty takes the default below; "none" for the
// sources, the sums and the plan turns their check off (the layout's path is empty then).
struct LayoutOptions {
    std::string packageRoot = ".";
    std::string buildDirectory;      // default: <package>/build/release
    std::string problem;             // <package>/problem.yaml
    std::string submissions;         // <package>/solutions/submissions.yaml
    std::string statement;           // <package>/statement/statement.md
    std::string sources;             // <package>/solutions
    std::string sums;                // <package>/testset/sha256sums.txt
    std::string plan;                // <package>/testset/plan.txt
    std::string validatorSelfTests;  // <package>/validator/selftests
    std::string checkerSelfTests;    // <package>/checker/selftests
    std::string tests;               // <build>/testset
    std::string solutions;           // <build>/solutions
    std::string validator;           // <build>/validator/validator
    std::string checker;             // <build>/checker/checker
    std::string work;                // <build>/runner/work
    std::string report;              // <build>/runner/report.json
    std::string exportOutput;        // <build>/export
};

// Every path absolute and normal: the runs change their working directory.
struct PackageLayout {
    std::string packageRoot;
    std::string buildDirectory;
    // The build directory as the command line named it, for a command the user is told to type.
    std::string buildAsNamed;
    std::string problem;             // problem.yaml
    std::string submissions;         // submissions.yaml
    std::string statement;           // whose samples are the first tests
    std::string solutionSources;     // NAME.cpp or NAME.py per solution; empty: not matched
    std::string sums;                // the committed sums of the test set; empty: not compared
    std::string plan;                // the plan the manifest follows; empty: not compared
    std::string validatorSelfTests;  // <name>.in with <name>.verdict
    std::string checkerSelfTests;    // <case>/input, output, answer, expected
    std::string tests;               // manifest.tsv, NNN.in, NNN.ans
    std::string solutionPrograms;    // one program per declared solution, named after it
    std::string validator;
    std::string checker;
    std::string work;          // where the runs' temporary directories are made
    std::string report;        // the package run's JSON report
    std::string exportOutput;  // where the exports go
    std::string exportWork;    // where the export's own runs make their directories
    std::string judgeSources;  // the sources of the judge-built programs, listed by the build
    // The page drawn from the report, beside it: its name with ".html" for ".json" (or appended).
    std::string reportPage;
    // Where a run that did not reach its end leaves its report and page, so that the last complete
    // ones stay: the report's name with ".incomplete" before its ending.
    std::string incompleteReport;
    std::string incompleteReportPage;

    // A solution's program: the executable <solutions>/NAME, or its Python source
    // <solutions>/NAME.py, which judging runs with python3.
    std::string programOf(const std::string& solution) const;

    // Where the build records that a solution's source does not compile (or parse):
    // <solutions>/NAME.compile-error, holding the compiler's messages.
    std::string compileRecordOf(const std::string& solution) const;
    // The first error of that record, with the sources' directory left out of its paths; nothing
    // when the solution compiled.
    std::optional<std::string> compileFailureOf(const std::string& solution) const;
};

PackageLayout makeLayout(const LayoutOptions& options);

// A program that can be run as judging runs it: an executable file, or a NAME.py file.
bool isRunnableProgram(const std::string& path);

}  // namespace package
