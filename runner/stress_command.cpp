// `runner stress`: looks for inputs that break the package's solutions, shrinks each breaking
// input and prints it as a plan line (or appends it to the plan with --add).
//
// The build is brought up to date first (runner/build_first.h).
// Inputs: the package root (problem.yaml, solutions/submissions.yaml, testset/plan.txt) and a
// build of it (solutions/, checker/checker); every path can be given on its own.
// Outputs: the report on standard output, progress on a terminal only, the page of the run
// with --html, errors as one line on standard error.
// Exit codes (runner/session.h): 0 every solution behaved as declared, 1 some solution got a
// verdict its declaration does not permit, 2 could not run, 70 a bug of the runner, 128 + the
// signal when interrupted.
#include <algorithm>
#include <chrono>
#include <iostream>

#include "judging/judging.h"
#include "package/declarations.h"
#include "package/messages.h"
#include "package/package_layout.h"
#include "package/verdict.h"
#include "runner/command_options.h"
#include "runner/commands.h"
#include "runner/messages.h"
#include "runner/session.h"
#include "runner/stress_page.h"
#include "stress/messages.h"
#include "stress/plan_line.h"
#include "stress/stress_report.h"
#include "stress/stress_run.h"
#include "task/registry.h"

namespace runner {
namespace {

namespace messages = stress::messages;

// Where the page of the run is, once written: the setter opens it from here.
std::string pageWrittenAt(const std::string& path) { return "stress page: " + path; }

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
        if (declaration.writesAnswers) {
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

// Each breaking input appended to the plan, once, naming every solution it catches.
void addToPlan(const Session& session, const stress::StressInputs& inputs, const std::string& plan,
               const stress::StressReport& report, std::uint64_t seed,
               const std::string& buildDirectory) {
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
        if (same == additions.end()) same = additions.insert(additions.end(), {finding.shrunk, {}, {}});
        same->caught.push_back(solution.name + " (" + package::verdictCode(finding.verdict) + ")");
        same->names.push_back(solution.name);
    }
    bool added = false;
    for (const Addition& addition : additions) {
        const std::string line = stress::planLine(inputs, addition.input);
        const stress::PlanAdditionResult result = stress::addToPlan(
            inputs, plan, addition.input, messages::planCommentFor(addition.caught, seed));
        switch (result.outcome) {
            case stress::PlanAddition::Added:
                session.out() << messages::addedToPlan(plan, result.lineNumber, line, addition.names)
                              << "\n";
                added = true;
                break;
            case stress::PlanAddition::AlreadyPresent:
                session.out() << messages::alreadyInPlan(plan, result.lineNumber, line) << "\n";
                break;
            case stress::PlanAddition::InBand:
                session.out() << messages::notAddedInBand(line) << "\n";
                break;
        }
    }
    if (added) session.out() << messages::refreshHint(buildDirectory) << "\n";
}

ExitCode stressSolutions(Session& session, const StressOptions& options) {
    requirePackageFolder(options.paths);
    const package::PackageLayout layout = package::makeLayout(options.paths);
    session.buildFirst(layout, options.jobs, Judged::NotTheTestSet);
    stress::StressSettings settings = loadSettings(layout, options.solutionNames);
    settings.seed = options.seed;
    settings.runLimit = options.runLimit;
    settings.secondsLimit =
        options.runLimit == 0 && options.secondsLimit == 0 ? 30 : options.secondsLimit;
    settings.jobs = options.jobs;
    settings.slowLoadLimit = options.slowLoad;
    const isolation::Sandbox& sandbox = session.makeSandbox(!options.noIsolation);
    settings.judge.sandbox = &sandbox;

    const bool page = !options.pagePath.empty();
    stress::StressProgressCallback progress;
    auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    StressPageFacts pageFacts;
    pageFacts.rate.push_back({0, 0});
    if (session.terminal() || page) {
        progress = [&](const stress::StressProgress& state) {
            // The page's rate: a sample every tenth of a second at the most.
            if (page && state.shrinking.empty() &&
                state.seconds >= pageFacts.rate.back().seconds + 0.1)
                pageFacts.rate.push_back({state.seconds, state.runs});
            const auto now = std::chrono::steady_clock::now();
            if (state.shrinking.empty() && now - lastShown < std::chrono::milliseconds(100)) return;
            lastShown = now;
            session.showProgress(
                state.shrinking.empty()
                    ? messages::progress(state.runs, state.broken, state.solutions, state.seconds)
                    : messages::progressShrinking(state.shrinking));
        };
    }

    stress::StressReport report;
    {
        const RunsDirectory runs(sandbox, layout.work, "stress-");
        settings.judge.workRoot = runs.path();
        report = stress::runStress(settings, progress);
    }
    session.clearProgress();
    if (report.interrupted) {
        session.stopIfInterrupted();
        throw std::logic_error("the stress search stopped for an interrupt, but none is recorded");
    }
    if (sandbox.accounting() == isolation::Accounting::NotIsolated)
        session.out() << messages::notIsolated() << "\n";
    session.out() << stress::formatStressReport(report, settings);
    if (page) {
        pageFacts.rate.push_back({report.searchSeconds, report.runs});
        pageFacts.isolated = sandbox.accounting() != isolation::Accounting::NotIsolated;
        const std::string unwritten = writeStressPage(options.pagePath, report, settings, pageFacts);
        if (!unwritten.empty()) throw CommandFailure(ExitCode::CannotRun, unwritten);
        session.out() << pageWrittenAt(options.pagePath) << "\n";
    }
    if (options.add)
        addToPlan(session, *settings.inputs, layout.plan, report, options.seed,
                  layout.buildDirectory);
    return report.asDeclared() ? ExitCode::Success : ExitCode::NotAsDeclared;
}

}  // namespace

int stressCommand(int argc, char** argv, SessionServices services) {
    CLI::App app{stress::messages::commandDescription, "runner stress"};
    StressOptions options;
    defineOptions(app, options);
    Session session({"runner stress", stress::messages::usage(), ExitCode::CannotRun,
                     "judges without isolation", runner::messages::interrupted},
                    std::move(services));
    return session.run(app, argc, argv, [&] { return stressSolutions(session, options); });
}

}  // namespace runner
