// The build brought up to date before a command judges it: a CMake tree of the package is
// configured and its judged target built, a test file edited in it is made again, a failing build
// is one line; a build that is no CMake tree of the package is refused when it is older than a
// source, and taken as it is otherwise.
#include "runner/build_first.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "testing/child_process.h"

namespace runner {
namespace {

namespace fs = std::filesystem;

// A file written now, later than every file written before it.
void writeLater(const TemporaryDirectory& directory, const std::string& name,
                const std::string& bytes) {
    // The comparisons in build_first.cpp are strict, so two files with the same modification time
    // count as up to date. File systems may stamp times in steps of some milliseconds; without the
    // pause a later file could share the stamp of an earlier one and the edit would go unseen.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    directory.write(name, bytes);
}

package::PackageLayout layoutOf(const TemporaryDirectory& package,
                                const std::string& sources = "") {
    package::LayoutOptions options;
    options.packageRoot = package.path();
    // When this is empty, the rows below expect the sources in the package's own solutions folder.
    options.sources = sources;
    options.buildDirectory = package.file("build");
    return package::makeLayout(options);
}

// A package whose judged target writes the test set's manifest, or fails.
void configureTree(const TemporaryDirectory& package, bool buildFails) {
    package.write(
        "CMakeLists.txt",
        std::string("cmake_minimum_required(VERSION 3.25)\nproject(fake NONE)\n") +
            (buildFails ? "add_custom_target(haul_judged COMMAND sh -c \"echo 'x.cpp:1:1: "
                          "error: no such thing' >&2; exit 1\")\n"
                        : "add_custom_target(haul_judged COMMAND ${CMAKE_COMMAND} -E "
                          "echo made > ${CMAKE_BINARY_DIR}/testset/manifest.tsv)\n"));
    // The judged target writes the manifest by shell redirection, which does not create folders,
    // so the folder has to be there before the build runs.
    fs::create_directories(package.file("build/testset"));
    // A real configure writes the CMakeCache.txt in which isCMakeTreeOf looks for the package
    // root. Without it buildFirst would run no command and go straight to the comparison of file
    // times.
    const ChildResult configured =
        runChild("/usr/bin/env", {"cmake", "-S", package.path(), "-B", package.file("build")}, "");
    ASSERT_EQ(configured.exitCode, 0) << configured.output << configured.errors;
}

TEST(BuildFirst, ACMakeTreeIsBuiltAndATestFileEditedInItIsMadeAgain) {
    TemporaryDirectory package;
    configureTree(package, false);
    package.write("build/testset/001.in", "1 2 3\r\n");
    package.write("build/testset/manifest.tsv", "old\n");
    // Written after the manifest, so this answer counts as edited. The input 001.in was written
    // before the manifest and must not appear in the notes.
    writeLater(package, "build/testset/001.ans", "0 1\n");
    const package::PackageLayout layout = layoutOf(package);
    ASSERT_TRUE(isCMakeTreeOf(layout));
    // buildFirst notes the edited answer, removes the manifest, configures and builds the judged
    // target, then runs staleBuild on the outcome. An empty problem therefore means that both
    // commands succeeded and that nothing was found stale afterwards.
    const BuildFirstResult result = buildFirst(layout, 1);
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.notes, std::vector<std::string>{
                                package.file("build/testset/001.ans") +
                                " was edited after the test set was made; the set is made again "
                                "from the plan"});
    // The manifest held "old" before, so "made" shows that the target really ran.
    EXPECT_EQ(readWholeFile(package.file("build/testset/manifest.tsv")), "made\n");
    // The manifest is now newer than 001.ans, so the second call finds no edited file and has
    // nothing to note.
    EXPECT_EQ(buildFirst(layout, 1).notes, std::vector<std::string>{});
}

TEST(BuildFirst, AFailedBuildIsOneLineWithItsFirstError) {
    TemporaryDirectory package;
    configureTree(package, true);
    // The configure succeeds and the build fails. Both write to one log, and the cause is the
    // first line in it with a compiler's mark, here ": error: ", rather than the build tool's own
    // complaint after it.
    const BuildFirstResult result = buildFirst(layoutOf(package), 1);
    const std::string log = package.file("build/runner/build.log");
    EXPECT_EQ(result.problem,
              "building " + package.file("build") +
                  " failed: x.cpp:1:1: error: no such thing (the whole output: " + log + ")");
}

// The cause of a failure as CMake and the compilers print it, in the order a build prints it.
TEST(BuildFirst, TheCauseOfAFailureIsItsMessageNotItsHeader) {
    struct Row {
        const char* name;
        const char* output;
        const char* cause;
    };
    // In the first row the header ends in " (message)", so only the text is returned; in the
    // second it ends in "(add_executable)", so the place stays in front, without its last colon.
    // Blank lines inside the indented text are skipped, and the text ends at "Tried extensions" or
    // at a line that is not indented. The collect2 line also holds ": error: ", so the linker's
    // row depends on the first match winning. "CMake Error: " has no " at ", so that row is found
    // by the later search for "error" or "Error". The last row has neither word and falls back to
    // its last line that is not empty.
    const Row rows[] = {
        {"a message of the package's scripts, wrapped over lines",
         "-- Configuring done\n"
         "CMake Error at /p/testset/make_testset.cmake:21 (message):\n"
         "  /p/solutions/submissions.yaml: not valid YAML: yaml-cpp: error at line 3,\n"
         "  column 1: end of sequence flow not found\n\n\n"
         "make[3]: *** [testset/CMakeFiles/haul_testset.dir/build.make:74] Error 1\n",
         "/p/solutions/submissions.yaml: not valid YAML: yaml-cpp: error at line 3, column 1: end "
         "of sequence flow not found"},
        {"a missing source: CMake's place and the file, not the extensions it tried",
         "-- Configuring done\n"
         "CMake Error at checker/CMakeLists.txt:3 (add_executable):\n"
         "  Cannot find source file:\n\n    checker.cpp\n\n"
         "  Tried extensions .c .C .c++ .cc .cpp .cxx .cu .mpp .m .M .mm .ixx .cppm .h\n"
         "  .hh .h++ .hm .hpp .hxx .in .txx .f .F .for .f77 .f90 .f95 .f03 .hip .ispc\n\n\n"
         "CMake Error at checker/CMakeLists.txt:3 (add_executable):\n"
         "  No SOURCES given to target: checker\n\n\n"
         "CMake Generate step failed.  Build files cannot be regenerated correctly.\n",
         "checker/CMakeLists.txt:3 (add_executable): Cannot find source file: checker.cpp"},
        {"the compiler's first error, after its context",
         "[ 10%] Building CXX object checker/CMakeFiles/checker.dir/checker.cpp.o\n"
         "/p/checker/checker.cpp: In function 'int main()':\n"
         "/p/checker/checker.cpp:7:5: error: 'x' was not declared in this scope\n"
         "/p/checker/checker.cpp:8:5: error: 'y' was not declared in this scope\n"
         "make[2]: *** [checker/CMakeFiles/checker.dir/build.make:76] Error 1\n",
         "/p/checker/checker.cpp:7:5: error: 'x' was not declared in this scope"},
        {"a missing header", "/p/a.cpp:1:10: fatal error: b.h: No such file or directory\n",
         "/p/a.cpp:1:10: fatal error: b.h: No such file or directory"},
        {"the linker's, not collect2's",
         "/usr/bin/ld: a.o: in function `main':\na.cpp:(.text+0x5): undefined reference to "
         "`f()'\ncollect2: error: ld returned 1 exit status\n",
         "a.cpp:(.text+0x5): undefined reference to `f()'"},
        {"a CMake error without a place",
         "CMake Error: The source directory \"/q\" does not exist.\n",
         "CMake Error: The source directory \"/q\" does not exist."},
        {"nothing that names an error", "step one\nKilled\n\n", "Killed"},
    };
    for (const Row& row : rows) EXPECT_EQ(causeOfBuildFailure(row.output), row.cause) << row.name;
}

// A configure that stops shows CMake's text in the problem line itself.
TEST(BuildFirst, AFailedConfigureShowsCMakesMessage) {
    TemporaryDirectory package;
    // The tree is configured once with a good script so that it has a cache; the script is then
    // replaced, and it is the configure inside buildFirst that fails.
    configureTree(package, false);
    package.write("CMakeLists.txt",
                  "cmake_minimum_required(VERSION 3.25)\nproject(fake NONE)\n"
                  "message(FATAL_ERROR \"/p/problem.yaml:2: limits: a line \"\n"
                  "                    \"long enough that CMake wraps it over two lines of its "
                  "output\")\n");
    const BuildFirstResult result = buildFirst(layoutOf(package), 1);
    // The wrapped lines are joined by single spaces, and the header with its place is dropped
    // because the error comes from message(). The build command is not run after a failed
    // configure.
    EXPECT_EQ(result.problem, "building " + package.file("build") +
                                  " failed: /p/problem.yaml:2: limits: a line long enough that "
                                  "CMake wraps it over two lines of its output (the whole "
                                  "output: " +
                                  package.file("build/runner/build.log") + ")");
}

// The build tool cannot be started: the line names why, not an empty first error.
TEST(BuildFirst, ABuildToolThatCannotBeStartedIsNamedWithItsStartError) {
    TemporaryDirectory package;
    // This has to come before PATH is changed, since it needs cmake itself.
    configureTree(package, false);
    TemporaryDirectory emptyPath;
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable. A null result becomes an empty string, as a string cannot be made from
    // null.
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    ASSERT_EQ(setenv("PATH", emptyPath.path().c_str(), 1), 0);
    const BuildFirstResult result = buildFirst(layoutOf(package), 1);
    // Put back before the result is checked, so that later tests in this process find their tools
    // whether or not the check holds.
    setenv("PATH", path.c_str(), 1);
    // A tool that did not start leaves no output to search, so buildFirst does not read the log
    // for a cause and takes the text of host::failureOf instead.
    EXPECT_EQ(result.problem, "building " + package.file("build") +
                                  " failed: cmake could not be started: No such file or directory "
                                  "(the whole output: " +
                                  package.file("build/runner/build.log") + ")");
}

// A build of other means: each source newer than what was made of it is named, one at a time.
TEST(BuildFirst, ABuildOfOtherMeansIsRefusedWhenOlderThanASource) {
    struct Row {
        const char* name;
        // The order is the rows' meaning: each file is newer than those before it.
        std::vector<std::pair<std::string, std::string>> files;  // written in this order
        std::string stale;                                       // empty: judged as it is
        Judged judged = Judged::Everything;
        bool sourcesApart = false;  // the solutions' sources given on their own, a newer a.cpp
    };
    // PKG stands for the package's temporary folder. A product that a row leaves out is not stale:
    // "a solution edited" has no manifest, and newerSource finds nothing to compare with. In the
    // row of the jury answer the plan is older than the manifest, so the check of the plan passes
    // and the check for edited test files is reached. In the row of the reading library
    // validator.cpp is older than the validator, and only the header from reader, which is added
    // to the sources of both jury programs, makes it stale.
    const Row rows[] = {
        {"up to date",
         {{"solutions/a.cpp", ""},
          {"testset/plan.txt", ""},
          {"build/solutions/a", ""},
          {"build/testset/001.in", ""},
          {"build/testset/manifest.tsv", ""}},
         ""},
        {"a solution edited",
         {{"build/solutions/a", ""}, {"solutions/a.cpp", "x"}},
         "PKG/solutions/a.cpp is newer than PKG/build/solutions/a"},
        {"sources kept apart from the package: taken as they are",
         {{"build/solutions/a", ""}},
         "",
         Judged::Everything,
         true},
        {"a Python solution edited",
         {{"build/solutions/p.py", ""}, {"solutions/p.py", "x"}},
         "PKG/solutions/p.py is newer than PKG/build/solutions/p.py"},
        {"the plan edited",
         {{"build/testset/manifest.tsv", ""}, {"testset/plan.txt", "gen"}},
         "PKG/testset/plan.txt is newer than PKG/build/testset/manifest.tsv"},
        {"the plan edited, for a command that makes inputs of its own",
         {{"build/testset/manifest.tsv", ""}, {"testset/plan.txt", "gen"}},
         "",
         Judged::NotTheTestSet},
        {"a hand-written test edited",
         {{"build/testset/manifest.tsv", ""}, {"testset/manual/1.in", "1 2 3\r\n"}},
         "PKG/testset/manual/1.in is newer than PKG/build/testset/manifest.tsv"},
        {"a jury answer edited in the build",
         {{"testset/plan.txt", ""},
          {"build/testset/manifest.tsv", ""},
          {"build/testset/001.ans", "0 1\n"}},
         "PKG/build/testset/001.ans was edited after the test set was made"},
        {"the checker's source edited",
         {{"build/checker/checker", ""}, {"checker/checker.cpp", "x"}},
         "PKG/checker/checker.cpp is newer than PKG/build/checker/checker"},
        {"the reading library edited",
         {{"validator/validator.cpp", ""},
          {"build/validator/validator", ""},
          {"reader/tokens.h", "x"}},
         "PKG/reader/tokens.h is newer than PKG/build/validator/validator"},
    };
    for (const Row& row : rows) {
        TemporaryDirectory package;
        // The folders of both jury programs must exist in the package as well as in the build,
        // since staleBuild skips a program whose source folder is missing.
        for (const char* folder :
             {"solutions", "testset/manual", "checker", "validator", "reader", "build/solutions",
              "build/testset", "build/checker", "build/validator"})
            fs::create_directories(package.file(folder));
        for (const auto& [name, bytes] : row.files) writeLater(package, name, bytes);
        TemporaryDirectory apart;
        // This a.cpp is newer than build/solutions/a and would be refused if the two were
        // compared. It lies outside the package root, so staleBuild leaves the solutions alone.
        if (row.sourcesApart) writeLater(apart, "a.cpp", "x");
        const package::PackageLayout layout =
            layoutOf(package, row.sourcesApart ? apart.path() : "");
        // No row writes a CMakeCache.txt, so buildFirst below builds nothing and only compares
        // times.
        EXPECT_FALSE(isCMakeTreeOf(layout)) << row.name;
        std::string expected = row.stale;
        // Goes round once for each PKG: twice for a line naming a source and its product, once for
        // the edited answer, not at all for an empty one.
        for (std::size_t at; (at = expected.find("PKG")) != std::string::npos;)
            expected.replace(at, 3, package.path());
        // An empty string stands for no result, so the rows that are up to date need no case of
        // their own. The bare line is checked here, and below the same line inside the refusal
        // that a command shows.
        EXPECT_EQ(staleBuild(layout, row.judged).value_or(""), expected) << row.name;
        const BuildFirstResult result = buildFirst(layout, 1, row.judged);
        EXPECT_EQ(result.problem, expected.empty()
                                      ? ""
                                      : "the build is older than the package: " + expected +
                                            "; build it first (`cmake --build " +
                                            package.file("build") + "`)")
            << row.name;
    }
}

// No build at all is told from a build to bring up to date: only a folder that is no CMake tree
// of the package and holds nothing to judge is missing.
TEST(BuildFirst, NoBuildIsNamedWithTheCommandThatMakesOne) {
    struct Row {
        const char* name;
        std::vector<std::string> files;  // under the package
        Judged judged = Judged::Everything;
        bool testsApart = false;  // the test set given on its own, outside the build
        bool missing = true;
    };
    // Without a build directory the build is missing whatever is judged. With one, the manifest is
    // asked for only when the test set is judged and lies inside the build, which is why the same
    // lone build/solutions/a is missing in one row and enough in two others.
    const Row rows[] = {
        {"no build directory", {}},
        {"no build directory, for a command that makes inputs of its own", {},
         Judged::NotTheTestSet},
        {"a build directory without its test set", {"build/solutions/a"}},
        {"a build directory without its test set, for a command that makes inputs of its own",
         {"build/solutions/a"}, Judged::NotTheTestSet, false, false},
        {"a test set given apart from the build", {"build/solutions/a"}, Judged::Everything,
         true, false},
        {"a built test set", {"build/testset/manifest.tsv"}, Judged::Everything, false, false},
    };
    for (const Row& row : rows) {
        TemporaryDirectory package;
        for (const std::string& file : row.files) {
            // This also creates the build directory itself, so only the rows without files have
            // none.
            fs::create_directories(fs::path(package.file(file)).parent_path());
            package.write(file, "");
        }
        package::LayoutOptions options;
        options.packageRoot = package.path();
        options.buildDirectory = package.file("build");
        // This folder is not created. The tests lie outside the build, so missingBuild does not
        // look for their manifest.
        if (row.testsApart) options.tests = package.file("testset");
        const std::optional<std::string> missing =
            missingBuild(package::makeLayout(options), row.judged);
        EXPECT_EQ(missing.value_or(""),
                  row.missing ? "no build at " + package.file("build") +
                                    ": build it first with scripts/build.sh release (or cmake "
                                    "--preset release && cmake --build --preset release)"
                              : "")
            << row.name;
    }
}

}  // namespace
}  // namespace runner
