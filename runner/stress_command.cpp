// `runner stress`: looks for inputs that break the package's solutions, shrinks each breaking
// input and prints it as a plan line (or appends it to the plan with --add).
//
// The build is brought up to date first (runner/build_first.h).
// Inputs: the package root (problem.yaml, solutions/submissions.yaml, testset/plan.txt) and a
// build of it (solutions/, checker/checker); every path can be given on its own.
// Outputs: the report on standard output, progress on a terminal only, the page of the run
// with --html, errors as one line on standard error.
// Exit codes: 0 every solution behaved as declared, 1 some solution got a verdict its
// declaration does not permit, 2 could not run, 128 + the signal when interrupted.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "judging/judging.h"
#include "package/declarations.h"
#include "package/messages.h"
#include "package/package_layout.h"
#include "package/verdict.h"
#include "runner/command_line.h"
#include "runner/build_first.h"
#include "runner/commands.h"
#include "runner/stress_page.h"
#include "stress/messages.h"
#include "stress/plan_line.h"
#include "stress/stress_report.h"
#include "stress/stress_run.h"
#include "task/registry.h"

namespace runner {
namespace {

namespace fs = std::filesystem;
namespace messages = stress::messages;

enum ExitCode { AsDeclared = 0, NotAsDeclared = 1, CannotRun = 2, InterruptedBase = 128 };

// The settings from the declarations; throws with one line when they cannot be had.
stress::StressSettings loadSettings(const package::PackageLayout& layout,
                                    const std::vector<std::string>& chosen) {
    stress::StressSettings settings;
    const package::ProblemDeclaration problem = package::loadProblem(layout.problem);
    const package::ProblemLimits& limits = problem.limits;
    const task::TaskRules& rules = task::taskRulesOf(problem, layout.problem);
    settings.inputs = rules.stressInputs();
    if (!settings.inputs)
        throw std::runtime_error(messages::noStressInputs(layout.problem, problem.taskRules));
    const std::vector<package::SolutionDeclaration> declarations =
        package::loadSubmissions(layout.submissions);
    settings.judge = judging::judgeSettingsFor(limits, layout.checker);
    if (!package::isRunnableProgram(layout.checker))
        throw std::runtime_error(messages::missingProgram("checker", layout.checker));

    auto programOf = [&](const std::string& name) {
        const std::string path = layout.programOf(name);
        if (!package::isRunnableProgram(path))
            throw std::runtime_error(messages::missingProgram(name, path));
        return path;
    };
    for (const package::SolutionDeclaration& declaration : declarations) {
        if (declaration.mustBeAccepted()) {
            settings.referenceName = declaration.name;
            settings.referencePath = programOf(declaration.name);
            break;
        }
    }
    if (settings.referenceName.empty()) throw std::runtime_error(messages::noReference());

    for (const std::string& name : chosen) {
        const bool declared = std::any_of(declarations.begin(), declarations.end(),
                                          [&](const package::SolutionDeclaration& declaration) {
                                              return declaration.name == name;
                                          });
        if (!declared)
            throw std::runtime_error(messages::unknownSolution(name, layout.submissions));
    }
    for (const package::SolutionDeclaration& declaration : declarations) {
        const bool named =
            std::find(chosen.begin(), chosen.end(), declaration.name) != chosen.end();
        // A solution that does not compile has nothing to stress; one named on purpose is
        // refused with its first error.
        if (const auto error = layout.compileFailureOf(declaration.name)) {
            if (named)
                throw std::runtime_error(package::messages::doesNotCompile(declaration.name, *error));
            continue;
        }
        if (chosen.empty() || named)
            settings.solutions.push_back({declaration, programOf(declaration.name)});
    }
    return settings;
}

}  // namespace

int stressCommand(int argc, char** argv) {
    CLI::App app{messages::commandDescription, "runner stress"};
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    package::LayoutOptions paths;
    std::string pagePath;
    std::vector<std::string> chosen;
    std::uint64_t seed = 1;
    std::uint64_t runLimit = 0;
    double secondsLimit = 0;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int slowLoad = 3000;
    bool add = false;
    bool noIsolation = false;
    command_line::addPackagePaths(app, {paths.packageRoot, paths.buildDirectory, paths.problem,
                                        paths.submissions, paths.solutions, paths.checker});
    app.add_option("--plan", paths.plan,
                   "test plan for --add (default: <package>/testset/plan.txt)");
    app.add_option("--work", paths.work,
                   "directory for the runs' temporary directories (default: <build>/runner/work)");
    app.add_option("--solution", chosen,
                   "a declared solution to stress, repeatable (default: every declared one)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--seed", seed, "seed of the inputs, 0 to 4294967295 (default: 1)")
        ->check(command_line::wholeNumberIn(0, 4294967295ULL));
    app.add_option("--runs", runLimit,
                   "stop after this many inputs, 1 to 1000000000 (default: no limit)")
        ->check(command_line::wholeNumberIn(1, 1000000000ULL));
    app.add_option("--seconds", secondsLimit,
                   "stop searching after this many seconds, 0.1 to 86400 (default: 30 when --runs "
                   "is not given)")
        ->check(command_line::secondsIn(0.1, 86400));
    app.add_option("--jobs,-j", jobs, "runs at a time, 1 to 1024 (default: all cores)")
        ->check(command_line::wholeNumberIn(1, 1024));
    app.add_option("--slow-load", slowLoad,
                   "largest load for the solutions permitted TLE, 1 to 100000 (default: 3000)")
        ->check(command_line::wholeNumberIn(1, 100000));
    app.add_flag("--no-isolation", noIsolation,
                 "run the programs without a sandbox (only where isolation is impossible; the "
                 "report says \"not isolated\")");
    app.add_option("--html", pagePath,
                   "also write the run as a page: its rate over time, each breaking input and "
                   "every step of its shrinking")
        ->type_name("FILE");
    app.add_flag("--add", add,
                 "append each breaking input to the plan, after a comment naming the solution");
    if (auto exitCode = command_line::parse(app, argc, argv, messages::usage(), "runner stress")) {
        return *exitCode;
    }
    if (runLimit == 0 && secondsLimit == 0) secondsLimit = 30;

    const package::PackageLayout layout = package::makeLayout(paths);
    const BuildFirstResult built = buildFirst(layout, jobs, Judged::NotTheTestSet);
    for (const std::string& note : built.notes)
        std::cerr << messages::commandError(package::messages::noteText(note)) << "\n";
    if (!built.problem.empty()) {
        std::cerr << messages::commandError(built.problem) << "\n";
        return CannotRun;
    }
    stress::StressSettings settings;
    try {
        settings = loadSettings(layout, chosen);
    } catch (const std::exception& error) {
        std::cerr << messages::commandError(error.what()) << "\n";
        return CannotRun;
    }
    settings.seed = seed;
    settings.runLimit = runLimit;
    settings.secondsLimit = secondsLimit;
    settings.jobs = jobs;
    settings.slowLoadLimit = slowLoad;

    const bool terminal = isatty(STDOUT_FILENO) == 1;
    std::string isolationProblem;
    const std::unique_ptr<isolation::Sandbox> sandbox =
        command_line::makeSandbox(noIsolation, isolationProblem);
    if (!sandbox) {
        std::cerr << messages::cannotIsolate(isolationProblem) << "\n";
        return CannotRun;
    }
    settings.judge.sandbox = sandbox.get();
    stress::StressProgressCallback progress;
    auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    StressPageFacts pageFacts;
    pageFacts.rate.push_back({0, 0});
    if (terminal || !pagePath.empty()) {
        progress = [&](const stress::StressProgress& state) {
            // The page's rate: a sample every tenth of a second at the most.
            if (!pagePath.empty() && state.shrinking.empty() &&
                state.seconds >= pageFacts.rate.back().seconds + 0.1)
                pageFacts.rate.push_back({state.seconds, state.runs});
            if (!terminal) return;
            const auto now = std::chrono::steady_clock::now();
            if (state.shrinking.empty() && now - lastShown < std::chrono::milliseconds(100)) return;
            lastShown = now;
            const std::string line =
                state.shrinking.empty()
                    ? messages::progress(state.runs, state.broken, state.solutions, state.seconds)
                    : messages::progressShrinking(state.shrinking);
            std::printf("\r\033[K%s", line.c_str());
            std::fflush(stdout);
        };
    }

    const std::string& workRoot = layout.work;
    stress::StressReport report;
    try {
        fs::create_directories(workRoot);
        settings.judge.workRoot = judging::makeTemporaryDirectory(workRoot, "stress-");
        struct SessionCleanup {
            const isolation::Sandbox& sandbox;
            std::string path;
            std::string parent;
            ~SessionCleanup() {
                sandbox.killStrayDescendants();
                judging::removeDirectoryTree(path);
                std::error_code error;
                fs::remove(parent, error);  // only when no one else's session is in it
            }
        } cleanup{*sandbox, settings.judge.workRoot, workRoot};
        report = stress::runStress(settings, progress);
    } catch (const std::exception& error) {
        if (terminal) std::printf("\r\033[K");
        std::cerr << messages::commandError(error.what()) << "\n";
        return isolation::interruptRequested() ? InterruptedBase + isolation::interruptSignal()
                                               : CannotRun;
    }
    if (terminal) std::printf("\r\033[K");
    if (report.interrupted) {
        std::cerr << messages::interrupted(isolation::interruptSignal()) << "\n";
        return InterruptedBase + isolation::interruptSignal();
    }
    if (sandbox->accounting() == isolation::Accounting::NotIsolated)
        std::cout << messages::notIsolated() << "\n";
    std::cout << stress::formatStressReport(report, settings);
    if (!pagePath.empty()) {
        pageFacts.rate.push_back({report.searchSeconds, report.runs});
        pageFacts.isolated = sandbox->accounting() != isolation::Accounting::NotIsolated;
        const std::string unwritten = writeStressPage(pagePath, report, settings, pageFacts);
        if (!unwritten.empty()) {
            std::cerr << messages::commandError(unwritten) << "\n";
            return CannotRun;
        }
    }

    if (add) {
        // One plan line per breaking input, naming every solution it catches.
        struct Addition {
            stress::StressInput input;
            std::vector<std::string> caught;  // "name (VERDICT)"
            std::vector<std::string> names;
        };
        std::vector<Addition> additions;
        for (const stress::SolutionOutcome& solution : report.solutions) {
            if (!solution.finding) continue;
            const stress::Finding& finding = *solution.finding;
            auto same = std::find_if(additions.begin(), additions.end(),
                                     [&](const Addition& a) { return a.input == finding.shrunk; });
            if (same == additions.end())
                same = additions.insert(additions.end(), {finding.shrunk, {}, {}});
            same->caught.push_back(solution.name + " (" + package::verdictCode(finding.verdict) +
                                   ")");
            same->names.push_back(solution.name);
        }
        bool added = false;
        for (const Addition& addition : additions) {
            const std::string line = stress::planLine(*settings.inputs, addition.input);
            try {
                const stress::PlanAdditionResult result =
                    stress::addToPlan(*settings.inputs, layout.plan, addition.input,
                                      messages::planCommentFor(addition.caught, seed));
                switch (result.outcome) {
                    case stress::PlanAddition::Added:
                        std::cout << messages::addedToPlan(layout.plan, result.lineNumber, line,
                                                           addition.names)
                                  << "\n";
                        added = true;
                        break;
                    case stress::PlanAddition::AlreadyPresent:
                        std::cout << messages::alreadyInPlan(layout.plan, result.lineNumber, line)
                                  << "\n";
                        break;
                    case stress::PlanAddition::InBand:
                        std::cout << messages::notAddedInBand(line) << "\n";
                        break;
                }
            } catch (const std::exception& error) {
                std::cerr << messages::commandError(error.what()) << "\n";
                return CannotRun;
            }
        }
        if (added) std::cout << messages::refreshHint(layout.buildDirectory) << "\n";
    }
    return report.asDeclared() ? AsDeclared : NotAsDeclared;
}

}  // namespace runner
