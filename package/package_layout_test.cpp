// The package layout: every default below the package or the build, a path given on its own,
// "none" for the checks that can be turned off, and the one rule for a solution's program.
#include "package/package_layout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testing/child_process.h"

namespace package {
namespace {

namespace fs = std::filesystem;

// Compares computed layouts with paths spelled out by hand. Where only path building is tested, no
// files are needed, as makeLayout merely computes names; the choice of a solution's program
// depends on the disk, so that test fills a temporary directory with sources and build results
// first. The tables' rows are checked with EXPECT and labelled, so one run shows each row that
// fails.
TEST(PackageLayout, EveryPathHasItsDefaultBelowThePackageOrTheBuild) {
    LayoutOptions options;
    // The "." in the middle must vanish from every expected path, which shows that defaults are
    // normalised as well.
    options.packageRoot = "/p/./pkg";
    const PackageLayout layout = makeLayout(options);
    const struct {
        const char* name;
        std::string path, expected;
    } rows[] = {
        {"package", layout.packageRoot, "/p/pkg"},
        {"build", layout.buildDirectory, "/p/pkg/build/release"},
        {"build as named", layout.buildAsNamed, "/p/pkg/build/release"},
        {"problem", layout.problem, "/p/pkg/problem.yaml"},
        {"submissions", layout.submissions, "/p/pkg/solutions/submissions.yaml"},
        {"statement", layout.statement, "/p/pkg/statement/statement.md"},
        {"sources", layout.solutionSources, "/p/pkg/solutions"},
        {"sums", layout.sums, "/p/pkg/testset/sha256sums.txt"},
        {"plan", layout.plan, "/p/pkg/testset/plan.txt"},
        {"validator self-tests", layout.validatorSelfTests, "/p/pkg/validator/selftests"},
        {"checker self-tests", layout.checkerSelfTests, "/p/pkg/checker/selftests"},
        {"tests", layout.tests, "/p/pkg/build/release/testset"},
        {"solution programs", layout.solutionPrograms, "/p/pkg/build/release/solutions"},
        {"validator", layout.validator, "/p/pkg/build/release/validator/validator"},
        {"checker", layout.checker, "/p/pkg/build/release/checker/checker"},
        {"work", layout.work, "/p/pkg/build/release/runner/work"},
        {"report", layout.report, "/p/pkg/build/release/runner/report.json"},
        {"report page", layout.reportPage, "/p/pkg/build/release/runner/report.html"},
        {"export output", layout.exportOutput, "/p/pkg/build/release/export"},
        {"export work", layout.exportWork, "/p/pkg/build/release/export/work"},
        {"judge sources", layout.judgeSources, "/p/pkg/build/release/export/judge_sources.txt"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.path, row.expected) << row.name;
}

TEST(PackageLayout, AGivenPathWinsAndIsMadeAbsolute) {
    LayoutOptions options;
    options.packageRoot = "/p";
    // Relative and not yet normal: it must resolve against the working directory, not against the
    // package root "/p", and lose its "out/.." step.
    options.buildDirectory = "out/../b";
    options.checker = "/c/checker";
    options.sums = "none";
    options.plan = "none";
    options.sources = "none";
    const PackageLayout layout = makeLayout(options);
    const std::string here = fs::current_path().string();
    EXPECT_EQ(layout.buildDirectory, here + "/b");
    EXPECT_EQ(layout.buildAsNamed, "b");  // as a command to type names it
    // Not given itself, so its default must move along with the build directory that was given.
    EXPECT_EQ(layout.tests, here + "/b/testset");
    EXPECT_EQ(layout.checker, "/c/checker");
    // A check that is turned off must stay an empty string; passing "none" through the path
    // functions would yield a file of that name in the working directory.
    EXPECT_EQ(layout.sums, "");
    EXPECT_EQ(layout.plan, "");
    EXPECT_EQ(layout.solutionSources, "");
    EXPECT_EQ(layout.problem, "/p/problem.yaml");
}

// Covers how the stem is found: an ending ".json" is cut off, a name without it is kept, ".json"
// in the middle of a name does not count, and a name that is nothing but ".json" is kept whole, so
// that no page ends up named just ".html".
TEST(PackageLayout, ReportPageAndIncompleteReportGoBesideTheJsonReport) {
    const struct {
        const char* json;
        const char* page;
        const char* incomplete;
        const char* incompletePage;
    } rows[] = {
        {"/out/report.json", "/out/report.html", "/out/report.incomplete.json",
         "/out/report.incomplete.html"},
        {"/out/result", "/out/result.html", "/out/result.incomplete.json",
         "/out/result.incomplete.html"},
        {"/out/report.json.old", "/out/report.json.old.html",
         "/out/report.json.old.incomplete.json", "/out/report.json.old.incomplete.html"},
        {"/out/.json", "/out/.json.html", "/out/.json.incomplete.json",
         "/out/.json.incomplete.html"},
    };
    for (const auto& row : rows) {
        LayoutOptions options;
        // An absolute report path keeps the expected values independent of the working directory.
        options.report = row.json;
        const PackageLayout layout = makeLayout(options);
        EXPECT_EQ(layout.reportPage, row.page) << row.json;
        EXPECT_EQ(layout.incompleteReport, row.incomplete) << row.json;
        EXPECT_EQ(layout.incompleteReportPage, row.incompletePage) << row.json;
    }
}

TEST(PackageLayout, ASolutionsProgramIsItsExecutableOrItsPythonSource) {
    TemporaryDirectory place;
    fs::create_directory(place.file("src"));
    fs::create_directory(place.file("bin"));
    // The sources are empty, because only their presence and their extension decide which program
    // is chosen.
    for (const char* file : {"src/cpp.cpp", "src/py.py", "src/both.cpp", "src/both.py"})
        place.write(file, "");
    // The build holds programs of both kinds for each: a leftover must never be run.
    for (const char* name : {"cpp", "py", "both", "loose"}) {
        place.write(std::string("bin/") + name, "");
        place.write(std::string("bin/") + name + ".py", "");
    }
    place.write("bin/plain", "");  // not executable
    place.write("bin/plain.py", "");
    // Without the execute bit the executables would not count as runnable, and "loose" without
    // sources would fall through to "loose.py". "plain" is left out on purpose, to take exactly
    // that path.
    for (const char* name : {"cpp", "py", "both", "loose"})
        chmod(place.file(std::string("bin/") + name).c_str(), 0755);
    LayoutOptions options;
    options.packageRoot = place.path();
    options.solutions = place.file("bin");
    options.sources = place.file("src");
    // Both layouts share the same build folder and differ only in whether the sources are known,
    // so any difference in the chosen program comes from that rule.
    const PackageLayout withSources = makeLayout(options);
    options.sources = "none";
    const PackageLayout withoutSources = makeLayout(options);
    // The row for "py" is the telling one: bin/py is executable, yet the source says Python, so
    // bin/py.py must be chosen. For "gone" there is neither a source nor a program; the
    // executable's path still comes back, and only isRunnableProgram tells that nothing is there.
    const struct {
        const char* solution;
        const PackageLayout& layout;
        std::string expected;  // below bin/
        bool runnable;
    } rows[] = {
        {"cpp", withSources, "cpp", true},
        {"py", withSources, "py.py", true},
        {"both", withSources, "both", true},    // two sources: no Python solution
        {"loose", withSources, "loose", true},  // no source: the executable
        {"gone", withSources, "gone", false},
        {"loose", withoutSources, "loose", true},  // an executable first
        {"plain", withoutSources, "plain.py", true},
        {"gone", withoutSources, "gone", false},
    };
    for (const auto& row : rows) {
        const std::string program = row.layout.programOf(row.solution);
        EXPECT_EQ(program, place.file("bin/" + row.expected)) << row.solution;
        EXPECT_EQ(isRunnableProgram(program), row.runnable) << row.solution;
    }
    // The file exists but lacks the execute bit, and without a ".py" ending existence is not
    // enough.
    EXPECT_FALSE(isRunnableProgram(place.file("bin/plain")));
}

}  // namespace
}  // namespace package
