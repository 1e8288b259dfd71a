// The four commands in-process, up to where they would start their first run: what each asks of
// the build and the sandbox, and how each ends when one of them fails or an interrupt is
// pending (its exit code, its one line, and the package run's incomplete report).
#include "runner/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "export/formats.h"
#include "export/messages.h"
#include "runner/messages.h"
#include "stress/messages.h"
#include "testing/child_process.h"

namespace runner {
namespace {

namespace fs = std::filesystem;

using Entry = int (*)(int, char**, SessionServices);

// Stand-ins for the build, the sandbox and the interrupt, recording what the command asked.
struct Stand {
    // The session writes through pointers to these streams, so the stand must outlive the command
    // it runs. A fresh stand for each row lets a test compare the whole of what was printed.
    std::ostringstream out, err;
    BuildFirstResult built;
    std::string sandboxProblem = "user namespaces are disabled here";
    // Zero means no interrupt is pending; a row that wants one sets a signal number before the
    // command starts.
    int signal = 0;
    std::vector<std::pair<int, Judged>> builds;  // jobs, what is judged
    std::vector<bool> sandboxes;                 // isolated or not

    // The lambdas capture this stand by pointer, so they see a problem or signal set on it after
    // this call, and the stand must stay in place while they are in use.
    SessionServices services() {
        SessionServices services;
        services.build = [this](const package::PackageLayout&, int jobs, Judged judged) {
            // Recorded before the result is returned, so a test sees what was asked of a build
            // that fails as well.
            builds.push_back({jobs, judged});
            return built;
        };
        services.missingBuild = [](const package::PackageLayout&, Judged) {
            return std::optional<std::string>();
        };
        services.makeSandbox = [this](bool isolate,
                                      isolation::AccountingChoice) -> std::unique_ptr<isolation::Sandbox> {
            // The request is recorded before the throw, so a test can check the isolation asked
            // for although no sandbox is ever handed back.
            sandboxes.push_back(isolate);
            throw isolation::SandboxError(sandboxProblem);
        };
        services.interruptSignal = [this] { return signal; };
        services.out = &out;
        services.err = &err;
        services.terminal = false;
        return services;
    }

    int run(Entry entry, const char* name, std::vector<std::string> arguments) {
        // The name goes in as argv[0] before any pointer is taken: inserting afterwards could move
        // the strings and leave argv pointing at their old places. The vector is passed by value,
        // so the command gets writable text of its own.
        arguments.insert(arguments.begin(), name);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        return entry(static_cast<int>(argv.size()), argv.data(), services());
    }
};

// A package with nothing but a problem.yaml, and its build directory inside the same root. Each
// row makes its own, so no report left by one command is seen by the next.
struct Package {
    Package() { root.write("problem.yaml", "name: haul\n"); }
    TemporaryDirectory root;
    // Only a path: nothing here creates the directory, so a test that plants earlier reports has
    // to make it first.
    std::string build() const { return root.file("build"); }
    std::string report() const { return build() + "/runner/report.json"; }
    std::vector<std::string> paths() const {
        return {"--package", root.path(), "--build", build()};
    }
    std::vector<std::string> with(std::vector<std::string> more) const {
        std::vector<std::string> arguments = paths();
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
};

// A file that is absent or not valid JSON makes the parse throw, which fails the test at that
// point instead of comparing against an empty value.
nlohmann::json readJson(const std::string& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

// The build is the first thing to fail here, so each row expects exit code 2, the note and then
// the problem on the error stream, nothing on the output, and a single build request with the
// row's job count and judged part.
TEST(Commands, EachEndsOnAFailedBuildWithItsOwnNameAndAsksForWhatItJudges) {
    const struct {
        const char* name;
        Entry entry;
        std::vector<std::string> options;
        std::pair<int, Judged> asked;
    } rows[] = {
        {"run", runCommand, {"--jobs", "3"}, {3, Judged::Everything}},
        {"stress", stressCommand, {"--jobs", "2"}, {2, Judged::NotTheTestSet}},
        {"export", exportCommand, {}, {1, Judged::Everything}},
        {"timelimit", timelimitCommand, {"--jobs", "5"}, {5, Judged::Everything}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Package package;
        Stand stand;
        stand.built.notes = {"testset/004.in was edited after the test set was made"};
        stand.built.problem = "building build failed: error: expected ';'";
        const std::string program = std::string("runner ") + row.name;
        // The package run signs its messages as plain "runner", since it is also what runs when no
        // command is named; the other three add their own name.
        const std::string shown = std::string(row.name) == "run" ? "runner" : program;
        // A failed build is "could not run" for every command, the export's too.
        EXPECT_EQ(stand.run(row.entry, row.name, package.with(row.options)), 2);
        EXPECT_EQ(stand.err.str(),
                  shown + ": note: testset/004.in was edited after the test set was made\n" +
                      shown + ": building build failed: error: expected ';'\n");
        EXPECT_EQ(stand.out.str(), "");
        EXPECT_EQ(stand.builds, (std::vector<std::pair<int, Judged>>{row.asked}));
        // A failed build has to end the command before it asks for a sandbox, with or without
        // isolation.
        EXPECT_TRUE(stand.sandboxes.empty());
    }
}

// The stand's build reports no problem by default, so control goes on to makeSandbox, which
// throws. The wording after the semicolon differs by command, so each row spells out its whole
// line.
TEST(Commands, ASandboxThatCannotBeMadeIsOneLineNamingTheWayOut) {
    const struct {
        const char* name;
        Entry entry;
        std::vector<std::string> options;
        // The value makeSandbox must be called with. The export row expects false with no option
        // given, while the others turn isolation off only by --no-isolation.
        bool isolated;
        std::string err;
    } rows[] = {
        {"run",
         runCommand,
         {},
         true,
         "runner: cannot isolate the runs: user namespaces are disabled here; --no-isolation "
         "judges without isolation\n"},
        {"run",
         runCommand,
         {"--no-isolation"},
         false,
         "runner: cannot isolate the runs: user namespaces are disabled here; --no-isolation "
         "judges without isolation\n"},
        {"timelimit",
         timelimitCommand,
         {},
         true,
         "runner timelimit: cannot isolate the runs: user namespaces are disabled here; "
         "--no-isolation runs them without\n"},
        {"export",
         exportCommand,
         {},
         false,
         "runner export: cannot isolate the runs: user namespaces are disabled here; "
         "--no-isolation judges without isolation\n"},
    };
    for (const auto& row : rows) {
        // Two rows are named "run", so the suffix tells them apart when one fails.
        SCOPED_TRACE(row.name + std::string(row.isolated ? "" : " --no-isolation"));
        Package package;
        Stand stand;
        EXPECT_EQ(stand.run(row.entry, row.name, package.with(row.options)), 2);
        EXPECT_EQ(stand.err.str(), row.err);
        EXPECT_EQ(stand.sandboxes, std::vector<bool>{row.isolated});
    }
}

TEST(Commands, ThePackageRunThatEndsEarlyLeavesAReportThatSaysWhyBesideTheLastComplete) {
    const struct {
        const char* name;
        std::string buildProblem;
        int signal;
        // An interrupt gives 128 plus the signal number: 128 + 15 = 143. The other two endings
        // give 2.
        int exitCode;
        std::string err;
        std::string reason;
    } rows[] = {
        {"a failed build", "building build failed: x", 0, 2, "runner: building build failed: x\n",
         "runner: building build failed: x"},
        {"no sandbox", "", 0, 2,
         "runner: cannot isolate the runs: user namespaces are disabled here; --no-isolation "
         "judges without isolation\n",
         "runner: cannot isolate the runs: user namespaces are disabled here; --no-isolation "
         "judges without isolation"},
        {"interrupted", "", 15, 143, "runner: interrupted by signal 15; every run stopped\n",
         "interrupted by signal 15"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Package package;
        // The last complete run's report and page stay; the incomplete one goes beside them.
        const std::string runner = package.build() + "/runner";
        // Compared later as text, not as parsed JSON, so even a rewrite with the same values would
        // be noticed.
        const std::string earlier = R"({"complete": true, "sound": true})";
        fs::create_directories(runner);
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // the command finds the text on disk.
        std::ofstream(package.report()) << earlier;
        std::ofstream(runner + "/report.html") << "<p>earlier</p>";
        Stand stand;
        stand.built.problem = row.buildProblem;
        // The interrupted row has no build problem and its sandbox could not be made either, yet
        // the signal alone must be named on the error stream and in the report.
        stand.signal = row.signal;
        EXPECT_EQ(stand.run(runCommand, "run", package.paths()), row.exitCode);
        EXPECT_EQ(stand.err.str(), row.err);
        EXPECT_EQ(readWholeFile(package.report()), earlier);
        EXPECT_EQ(readWholeFile(runner + "/report.html"), "<p>earlier</p>");
        const nlohmann::json report = readJson(runner + "/report.incomplete.json");
        EXPECT_EQ(report["complete"], false);
        EXPECT_EQ(report["sound"], false);
        // For the two failures the reason is the error line without its newline; for the interrupt
        // it also lacks the program name and the closing clause.
        EXPECT_EQ(report["reason"], row.reason);
        EXPECT_EQ(report["isolation"], messages::isolationNone());
        EXPECT_TRUE(fs::is_regular_file(runner + "/report.incomplete.html"));
    }
}

TEST(Commands, TheExportRefusesAnUnknownFormatBeforeItBuilds) {
    Package package;
    Stand stand;
    std::vector<std::string> known;
    for (const haul_export::ExportFormat& format : haul_export::exportFormats())
        known.push_back(format.name);
    // One known format comes first, so the test shows that a single unknown name among good ones
    // is enough to refuse the whole request.
    EXPECT_EQ(stand.run(exportCommand, "export",
                        package.with({"--format", known.front(), "--format", "pdf"})),
              2);
    EXPECT_EQ(stand.err.str(), "runner export: " + haul_export::messages::unknownFormat("pdf") +
                                   messages::knownNames(known) + "\n");
    EXPECT_TRUE(stand.builds.empty());
}

TEST(Commands, AMisuseIsAnsweredBeforeAnythingIsBuiltOrRemoved) {
    const struct {
        const char* name;
        Entry entry;
        std::string program;
        std::string usage;
    } rows[] = {
        {"run", runCommand, "runner", messages::runUsage()},
        {"stress", stressCommand, "runner stress", stress::messages::usage()},
        {"export", exportCommand, "runner export", haul_export::messages::usage()},
        {"timelimit", timelimitCommand, "runner timelimit", messages::timelimitUsage()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Package package;
        fs::create_directories(package.build() + "/runner");
        // Planted so that a command which cleared old reports before reading its arguments would
        // be caught by the last check of the loop.
        std::ofstream(package.report()) << "{}";
        Stand stand;
        EXPECT_EQ(stand.run(row.entry, row.name, package.with({"--bogus"})), 2);
        EXPECT_EQ(stand.err.str(), row.program +
                                       ": The following argument was not expected: --bogus\n" +
                                       row.usage + "\n");
        EXPECT_TRUE(stand.builds.empty());
        EXPECT_TRUE(stand.sandboxes.empty());
        EXPECT_TRUE(fs::exists(package.report()));
    }
}

}  // namespace
}  // namespace runner
