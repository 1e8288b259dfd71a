// The same verdict in either accounting: the runner judges a table of probes (memory asked for and
// touched in every way, processes and threads) on a copy of the fixture package, once with
// control groups and once with `--accounting process-limit`, and each probe gets the verdict and
// message its row names in both. The control-group half is skipped where no group can be made.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/scenario.h"

namespace {

using nlohmann::json;

const std::string fixtureBuild = FIXTURE_BUILD_DIR;
const std::string fixturePackage = FIXTURE_PACKAGE_DIR;

struct Probe {
    std::string solution;
    std::string verdict;  // of every run
    std::string message;  // the pattern of every run's (scenario::matchesPattern)
};

const std::string tooManyProcesses =
    "tried to start a process or thread, which the package does not permit (limits.processes: 1)";
const std::string killedAtLimit = "killed by the kernel at the memory limit";

// The package permits no process beside the program (limits.processes: 1).
const std::vector<Probe> solitaryProbes = {
    {"fx_allocate", "MLE", killedAtLimit},        // doubling a touched buffer
    {"fx_malloc_touched", "MLE", killedAtLimit},  // 1 GiB, its failure reported
    {"fx_malloc_untouched", "AC", "OK #"},        // 1 GiB asked for, never used
    {"fx_new_touched", "MLE", killedAtLimit},     // 1 GiB, its failure an abort
    {"fx_shared_touched", "MLE", killedAtLimit},  // an anonymous shared mapping
    {"fx_swarm", "RTE", tooManyProcesses},        // 1000 forks, refusals ignored
    {"fx_threads", "RTE", tooManyProcesses},      // a thread, its refusal reported
};

// The package permits 128 processes: starts within the limit are no fault in either accounting.
const std::vector<Probe> permittedProbes = {
    {"fx_swarm", "AC", "OK #"},
    {"fx_threads", "AC", "OK #"},
    {"fx_malloc_touched", "MLE", killedAtLimit},
    {"fx_hoard_children", "MLE", killedAtLimit},  // four children, each within the limit
};

struct Judged {
    int exitCode = -1;
    std::string errors;
    json report;
};

// Judges the probes on a fresh copy of the fixture package with the limits of `problem` (a file
// of the package) and the runner's `--accounting`.
Judged judge(const std::vector<Probe>& probes, const std::string& problem,
             const std::string& accounting) {
    TemporaryDirectory directory;
    const std::string package = directory.file("package");
    scenario::copyTree(fixturePackage, package);
    std::string declarations;
    for (const Probe& probe : probes)
        declarations += probe.solution + ":\n  permitted: [" + probe.verdict + "]\n";
    directory.write("submissions.yaml", declarations);
    const ChildResult run = runChild(RUNNER_PATH,
                                     {"--package",
                                      package,
                                      "--build",
                                      fixtureBuild,
                                      "--tests",
                                      package + "/testset",
                                      "--problem",
                                      package + "/" + problem,
                                      "--submissions",
                                      directory.file("submissions.yaml"),
                                      "--work",
                                      directory.file("work"),
                                      "--report",
                                      directory.file("report.json"),
                                      "--wall-limit",
                                      "2",
                                      "-j",
                                      "4",
                                      "--task-rules",
                                      "none",
                                      "--sources",
                                      "none",
                                      "--accounting",
                                      accounting},
                                     "");
    Judged judged{run.exitCode, run.errors, nullptr};
    judged.report = json::parse(scenario::readFile(directory.file("report.json")), nullptr, false);
    return judged;
}

void expectVerdicts(const std::vector<Probe>& probes, const std::string& problem,
                    const std::string& accounting, const std::string& accountingReported) {
    const Judged judged = judge(probes, problem, accounting);
    EXPECT_EQ(judged.exitCode, 0) << judged.errors;
    ASSERT_TRUE(judged.report.is_object());
    if (judged.report["accounting"] != accountingReported) {
        ASSERT_EQ(accounting, "auto");
        GTEST_SKIP() << "no control group can be made here: the runs are accounted by a process "
                        "limit";
    }
    const json& solutions = judged.report["solutions"];
    ASSERT_EQ(solutions.size(), probes.size());
    for (std::size_t index = 0; index < probes.size(); ++index) {
        const Probe& probe = probes[index];
        SCOPED_TRACE(probe.solution + " under " + accountingReported);
        EXPECT_EQ(solutions[index]["name"], probe.solution);
        ASSERT_FALSE(solutions[index]["runs"].empty());
        for (const json& run : solutions[index]["runs"]) {
            EXPECT_EQ(run["verdict"], probe.verdict);
            EXPECT_TRUE(scenario::matchesPattern(probe.message, run["message"])) << run["message"];
        }
    }
}

TEST(SameVerdictInEitherAccounting, NoProcessPermittedUnderControlGroups) {
    expectVerdicts(solitaryProbes, "problem.yaml", "auto", "control groups");
}

TEST(SameVerdictInEitherAccounting, NoProcessPermittedUnderTheProcessLimit) {
    expectVerdicts(solitaryProbes, "problem.yaml", "process-limit", "process limit");
}

TEST(SameVerdictInEitherAccounting, ProcessesPermittedUnderControlGroups) {
    expectVerdicts(permittedProbes, "problem_processes.yaml", "auto", "control groups");
}

TEST(SameVerdictInEitherAccounting, ProcessesPermittedUnderTheProcessLimit) {
    expectVerdicts(permittedProbes, "problem_processes.yaml", "process-limit", "process limit");
}

}  // namespace
