// `runner timelimit`: measures the solutions that decide the time limit and proposes one.
//
// Runs every solution that must be accepted everywhere (permitted exactly [AC]) and every one
// required to run out of time (required exactly [TLE]) on every test, each run let go on to a
// ceiling (--ceiling, default 3 x problem.yaml's limit) instead of the limit. A limit is safe when
// it is at least the multiplier the exports declare (an accepted run's share) times the slowest
// accepted run, and when each solution required to run out of time still runs on past the other
// multiplier (the stop limit) times it on its slowest test. It proposes the smallest safe limit in
// tenths of a second and says whether problem.yaml's limit lies in the safe range.
// The build is brought up to date first (runner/build_first.h).
// Outputs: the measurements and the proposal on standard output; errors as one line on standard
// error. Exit codes: 0 problem.yaml's limit is safe; 1 it is not, or no limit is; 2 could not run
// (bad options, unreadable declarations, a missing program, runs that cannot be isolated); 128 +
// the signal when interrupted.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "export/judge_verdicts.h"
#include "host/directories.h"
#include "host/interrupts.h"
#include "isolation/sandbox.h"
#include "judging/judging.h"
#include "package/declarations.h"
#include "package/package_layout.h"
#include "package/manifest.h"
#include "runner/build_first.h"
#include "runner/command_line.h"
#include "runner/commands.h"
#include "runner/messages.h"

namespace runner {
namespace {

namespace fs = std::filesystem;

enum ExitCode { Safe = 0, NotSafe = 1, CannotRun = 2, InterruptedBase = 128 };

// The limits a declaration may give, and the step of a proposed limit.
constexpr double shortestLimit = 0.1;
constexpr double longestLimit = 60;
constexpr double limitStep = 0.1;
constexpr double wallMarginSeconds = 10;

struct Measured {
    std::string solution;
    bool mustBeAccepted = false;  // else it is required to run out of time
    std::string program;
    std::vector<judging::RunRecord> runs;
};

// The slowest run of a solution, with its test's index.
std::pair<double, std::size_t> slowestOf(const Measured& measured) {
    std::size_t slowest = 0;
    for (std::size_t i = 1; i < measured.runs.size(); ++i) {
        if (measured.runs[i].timeSeconds > measured.runs[slowest].timeSeconds) slowest = i;
    }
    return {measured.runs.empty() ? 0 : measured.runs[slowest].timeSeconds, slowest};
}

int measureAndPropose(const package::PackageLayout& layout, const isolation::Sandbox& sandbox,
                      double ceiling, int jobs) {
    const package::ProblemLimits limits = package::loadProblemLimits(layout.problem);
    const std::vector<package::SolutionDeclaration> declarations =
        package::loadSubmissions(layout.submissions);
    const std::vector<package::TestCase> tests = package::loadTestSet(layout.tests);
    if (ceiling == 0) ceiling = 3 * limits.timeLimitSeconds;

    std::vector<Measured> solutions;
    for (const package::SolutionDeclaration& declaration : declarations) {
        if (!declaration.mustBeAccepted() && !declaration.mustExceedTimeLimit()) continue;
        if (layout.compileFailureOf(declaration.name)) {
            throw std::runtime_error(messages::timelimitCannotMeasure(declaration.name));
        }
        const std::string program = layout.programOf(declaration.name);
        if (!package::isRunnableProgram(program))
            throw std::runtime_error(messages::missingProgram(declaration.name, program));
        solutions.push_back({declaration.name, declaration.mustBeAccepted(), program, {}});
        solutions.back().runs.resize(tests.size());
    }
    if (std::none_of(solutions.begin(), solutions.end(),
                     [](const Measured& m) { return m.mustBeAccepted; }))
        throw std::runtime_error(messages::timelimitNoAcceptedSolution(layout.submissions));
    if (!package::isRunnableProgram(layout.checker))
        throw std::runtime_error(messages::missingProgram("checker", layout.checker));

    // Every run is let go on to the ceiling: the limit under test is not the declared one.
    judging::JudgeSettings settings = judging::judgeSettingsFor(limits, layout.checker);
    settings.sandbox = &sandbox;
    settings.timeLimitSeconds = ceiling;
    settings.stopFactor = 1;
    // CPU time decides; the real time only stops a run that waits, well past any busy machine.
    settings.wallLimitSeconds = 2 * ceiling + wallMarginSeconds;
    fs::create_directories(layout.work);
    settings.workRoot = host::makeTemporaryDirectory(layout.work, "timelimit-");
    struct SessionCleanup {
        const isolation::Sandbox& sandbox;
        std::string path, parent;
        ~SessionCleanup() {
            sandbox.killStrayDescendants();
            host::removeDirectoryTree(path);
            std::error_code error;
            fs::remove(parent, error);  // only when no one else's session is in it
        }
    } cleanup{sandbox, settings.workRoot, layout.work};

    const std::size_t total = solutions.size() * tests.size();
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t job; (job = next++) < total && !host::interruptRequested();) {
            Measured& measured = solutions[job / tests.size()];
            measured.runs[job % tests.size()] =
                judging::judgeRun(measured.program, tests[job % tests.size()], settings);
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < jobs; ++i) pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool) thread.join();
    if (host::interruptRequested()) {
        std::cerr << messages::interrupted(host::interruptSignal()) << "\n";
        return InterruptedBase + host::interruptSignal();
    }

    std::cout << messages::timelimitHeader(solutions.size(), tests.size(),
                                           messages::fixed(ceiling, 3))
              << "\n";
    // The lower bound: the slowest accepted run, every run of these solutions accepted.
    double slowestAccepted = 0;
    bool allAccepted = true;
    for (const Measured& measured : solutions) {
        if (!measured.mustBeAccepted) continue;
        for (std::size_t i = 0; i < tests.size(); ++i) {
            const judging::RunRecord& run = measured.runs[i];
            if (run.verdict != package::Verdict::Accepted) {
                allAccepted = false;
                std::cout << messages::timelimitNotAccepted(measured.solution, tests[i].id,
                                                            package::verdictCode(run.verdict),
                                                            messages::fixed(run.timeSeconds, 3))
                          << "\n";
            }
        }
        const auto [seconds, test] = slowestOf(measured);
        std::cout << messages::timelimitSlowestAccepted(measured.solution,
                                                        messages::fixed(seconds, 3), tests[test].id)
                  << "\n";
        slowestAccepted = std::max(slowestAccepted, seconds);
    }
    // The upper bound: each solution required to run out of time, on its slowest test.
    double upper = longestLimit;
    for (const Measured& measured : solutions) {
        if (measured.mustBeAccepted) continue;
        const auto [seconds, test] = slowestOf(measured);
        const bool reachedCeiling = measured.runs[test].stoppedAtLimit || seconds >= ceiling;
        std::cout << messages::timelimitSlowestTooSlow(measured.solution,
                                                       messages::fixed(seconds, 3), tests[test].id,
                                                       reachedCeiling)
                  << "\n";
        upper = std::min(upper, seconds / haul_export::timeLimitToTooSlow);
    }

    const double lower =
        std::max(shortestLimit, slowestAccepted * haul_export::acceptedToTimeLimit);
    // The smallest whole number of steps at or above the lower bound (a float's last bit aside).
    const double proposed = std::ceil(lower / limitStep - 1e-9) * limitStep;
    const double declared = limits.timeLimitSeconds;
    const std::string multiplierText = messages::fixed(haul_export::acceptedToTimeLimit, 1);
    const std::string stopText = messages::fixed(haul_export::timeLimitToTooSlow, 1);
    std::cout << messages::timelimitSafeRange(messages::fixed(lower, 3), messages::fixed(upper, 3),
                                              multiplierText, stopText)
              << "\n";
    const bool anySafe = allAccepted && proposed <= upper;
    std::cout << (anySafe ? messages::timelimitProposed(messages::fixed(proposed, 1))
                          : messages::timelimitNoSafeLimit())
              << "\n";
    const bool declaredSafe = allAccepted && declared >= lower && declared <= upper;
    std::cout << messages::timelimitDeclared(layout.problem, messages::fixed(declared, 3),
                                             declaredSafe)
              << "\n";
    return declaredSafe ? Safe : NotSafe;
}

}  // namespace

int timelimitCommand(int argc, char** argv) {
    CLI::App app{messages::timelimitDescription(), "runner timelimit"};
    app.footer(messages::timelimitExitCodesHelp());
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    package::LayoutOptions paths;
    double ceiling = 0;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool noIsolation = false;
    command_line::addPackagePaths(app, {paths.packageRoot, paths.buildDirectory, paths.problem,
                                        paths.submissions, paths.solutions, paths.checker});
    app.add_option("--tests", paths.tests, "test-set directory (default: <build>/testset)");
    app.add_option("--work", paths.work,
                   "directory for the runs' temporary directories (default: <build>/runner/work)");
    app.add_option("--ceiling", ceiling,
                   "seconds of CPU time each run may go on to, 0.1 to 600 (default: 3 x the "
                   "declared time limit)")
        ->check(command_line::secondsIn(0.1, 600))
        ->type_name("SECONDS");
    app.add_option("--jobs,-j", jobs, "runs at a time, 1 to 1024 (default: all cores)")
        ->check(command_line::wholeNumberIn(1, 1024))
        ->type_name("N");
    app.add_flag("--no-isolation", noIsolation,
                 "run the programs without a sandbox (only where isolation is impossible)");
    if (auto exitCode =
            command_line::parse(app, argc, argv, messages::timelimitUsage(), "runner timelimit")) {
        return *exitCode;
    }

    const package::PackageLayout layout = package::makeLayout(paths);
    const BuildFirstResult built = buildFirst(layout, jobs);
    for (const std::string& note : built.notes)
        std::cerr << messages::timelimitError(messages::noteText(note)) << "\n";
    if (!built.problem.empty()) {
        std::cerr << messages::timelimitError(built.problem) << "\n";
        return CannotRun;
    }
    std::string isolationProblem;
    const std::unique_ptr<isolation::Sandbox> sandbox =
        command_line::makeSandbox(noIsolation, isolationProblem);
    if (!sandbox) {
        std::cerr << messages::timelimitError(messages::timelimitCannotIsolate(isolationProblem))
                  << "\n";
        return CannotRun;
    }
    try {
        return measureAndPropose(layout, *sandbox, ceiling, jobs);
    } catch (const std::exception& error) {
        std::cerr << messages::timelimitError(error.what()) << "\n";
        return host::interruptRequested() ? InterruptedBase + host::interruptSignal()
                                               : CannotRun;
    }
}

}  // namespace runner
