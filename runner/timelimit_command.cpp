// `runner timelimit`: measures the solutions that decide the time limit and proposes one.
//
// Runs every solution that must be accepted everywhere (permitted exactly [AC]) and every one
// required to run out of time (required exactly [TLE]) on every test, each run let go on to a
// ceiling (--ceiling, default 3 x problem.yaml's limit) instead of the limit. A limit is safe when
// it is at least the multiplier the exports declare (an accepted run's share) times the slowest
// accepted run, and when each solution required to run out of time still runs on past the other
// multiplier (the stop limit) times it on its slowest test. Beside the safe range it shows the
// limit each judge tool infers from the same accepted runs (problemtools: whole seconds at or
// above the slowest run times time_multiplier, at least 1 s; BAPCtools: the same product rounded
// up to whole seconds), proposes that whole-second limit when it is safe, else the smallest safe
// limit in tenths of a second with the reason, and says whether problem.yaml's limit is safe.
// The build is brought up to date first (runner/build_first.h).
// Outputs: the measurements and the proposal on standard output; errors as one line on standard
// error. Exit codes (runner/session.h): 0 problem.yaml's limit is safe; 1 it is not, or no limit
// is; 2 could not run (bad options, a failed build, unreadable declarations, a missing program,
// runs that cannot be isolated); 70 a bug of the runner; 128 + the signal when interrupted.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

#include "host/interrupts.h"
#include "export/judge_verdicts.h"
#include "judging/judging.h"
#include "package/declarations.h"
#include "package/manifest.h"
#include "package/package_layout.h"
#include "runner/command_options.h"
#include "runner/commands.h"
#include "runner/messages.h"
#include "runner/session.h"

// The texts only `runner timelimit` writes.
namespace runner::messages {
namespace {

// runner timelimit.
const char* timelimitDescription() {
    return "Runs the solutions that must be accepted and those required to run out of time on "
           "every test, each up to a ceiling, and proposes the time limit.";
}
const char* timelimitExitCodesHelp() {
    return "Exit codes: 0 problem.yaml's time limit lies in the safe range; 1 it does not, or no "
           "limit is safe; 2 could not run; 70 a bug of the runner (internal error); 128 + signal "
           "when "
           "interrupted.";
}
std::string timelimitCannotMeasure(const std::string& solution) {
    return solution + " does not compile, so the limit cannot be measured with it";
}
std::string timelimitNoAcceptedSolution(const std::string& submissions) {
    return "no solution of " + submissions +
           " must be accepted everywhere (permitted: [AC]): nothing gives the limit's lower bound";
}
std::string timelimitHeader(std::size_t solutions, std::size_t tests, const std::string& ceiling) {
    return "timelimit: " + std::to_string(solutions) + " solutions on " + std::to_string(tests) +
           " tests, each run let go on to " + ceiling + " s";
}
std::string timelimitNotAccepted(const std::string& solution, const std::string& test,
                                 const std::string& verdict, const std::string& seconds) {
    return solution + " must be accepted, but got " + verdict + " on test " + test + " (" +
           seconds + " s)";
}
std::string timelimitSlowestAccepted(const std::string& solution, const std::string& seconds,
                                     const std::string& test) {
    return "slowest accepted run of " + solution + ": " + seconds + " s (test " + test + ")";
}
std::string timelimitSlowestTooSlow(const std::string& solution, const std::string& seconds,
                                    const std::string& test, bool reachedCeiling) {
    return "slowest run of " + solution +
           ", required to run out of time: " + (reachedCeiling ? "at least " : "") + seconds +
           " s (test " + test + ")";
}
std::string timelimitSafeRange(const std::string& lower, const std::string& upper,
                               const std::string& multiplier, const std::string& stop) {
    return "safe time limits: " + lower + " s to " + upper + " s (at least " + multiplier +
           " x the slowest accepted run; at most each slowest run required to run out of time / " +
           stop + ")";
}
std::string timelimitJudgeInfers(const std::string& judge, const std::string& seconds,
                                 const std::string& slowest, const std::string& key,
                                 const std::string& multiplier, bool atLeastOne) {
    return judge + " would set: " + seconds + " s (the slowest accepted run, " + slowest +
           " s, x " + key + " " + multiplier + ", rounded up to whole seconds" +
           (atLeastOne ? ", at least 1 s)" : ")");
}
std::string timelimitProposedWhole(const std::string& seconds) {
    return "proposed time_limit: " + seconds + " (whole seconds, as the judges infer it)";
}
std::string timelimitProposedBelowWhole(const std::string& seconds, const std::string& whole,
                                        const std::string& stop, const std::string& upper) {
    return "proposed time_limit: " + seconds + " (not the judges' " + whole +
           " s: each solution required to run out of time must run on past " + stop +
           " x the limit, which allows at most " + upper + " s)";
}
std::string timelimitNoSafeLimit() { return "no time limit is safe for these solutions"; }
std::string timelimitDeclared(const std::string& problem, const std::string& seconds, bool safe) {
    return problem + ": time_limit " + seconds +
           (safe ? " lies in the safe range" : " is not safe");
}

}  // namespace
}  // namespace runner::messages

namespace runner {
namespace {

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

// The solutions that decide the limit: every one that must be accepted everywhere and every one
// required to run out of time, each with room for a run on every test.
std::vector<Measured> solutionsToMeasure(
    const package::PackageLayout& layout,
    const std::vector<package::SolutionDeclaration>& declarations, std::size_t tests) {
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
        solutions.back().runs.resize(tests);
    }
    if (std::none_of(solutions.begin(), solutions.end(),
                     [](const Measured& m) { return m.mustBeAccepted; }))
        throw std::runtime_error(messages::timelimitNoAcceptedSolution(layout.submissions));
    if (!package::isRunnableProgram(layout.checker))
        throw std::runtime_error(messages::missingProgram("checker", layout.checker));
    return solutions;
}

// Every solution on every test, `jobs` runs at a time, until done or interrupted.
void measure(std::vector<Measured>& solutions, const std::vector<package::TestCase>& tests,
             const judging::JudgeSettings& settings, int jobs) {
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
}

// Prints the bounds the runs give and the proposal; whether the declared limit is safe.
bool propose(std::ostream& out, const std::vector<Measured>& solutions,
             const std::vector<package::TestCase>& tests, const package::PackageLayout& layout,
             double declared, double ceiling) {
    out << messages::timelimitHeader(solutions.size(), tests.size(), messages::fixed(ceiling, 3))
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
                out << messages::timelimitNotAccepted(measured.solution, tests[i].id,
                                                      package::verdictCode(run.verdict),
                                                      messages::fixed(run.timeSeconds, 3))
                    << "\n";
            }
        }
        const auto [seconds, test] = slowestOf(measured);
        out << messages::timelimitSlowestAccepted(measured.solution, messages::fixed(seconds, 3),
                                                  tests[test].id)
            << "\n";
        slowestAccepted = std::max(slowestAccepted, seconds);
    }
    // The upper bound: each solution required to run out of time, on its slowest test.
    double upper = longestLimit;
    for (const Measured& measured : solutions) {
        if (measured.mustBeAccepted) continue;
        const auto [seconds, test] = slowestOf(measured);
        const bool reachedCeiling = measured.runs[test].stoppedAtLimit || seconds >= ceiling;
        out << messages::timelimitSlowestTooSlow(measured.solution, messages::fixed(seconds, 3),
                                                 tests[test].id, reachedCeiling)
            << "\n";
        upper = std::min(upper, seconds / haul_export::timeLimitToTooSlow);
    }

    const double exact = slowestAccepted * haul_export::acceptedToTimeLimit;
    const double lower = std::max(shortestLimit, exact);
    // The smallest whole number of steps at or above a bound (a float's last bit aside).
    const auto roundedUp = [](double seconds, double step) {
        return std::ceil(seconds / step - 1e-9) * step;
    };
    const double proposedTenths = roundedUp(lower, limitStep);
    // Both tools round the same product up to their default resolution, one second; problemtools
    // also sets at least one step, BAPCtools not (a run of no measurable time gives it 0 s).
    const double problemtoolsLimit = std::max(1.0, roundedUp(exact, 1));
    const double bapctoolsLimit = roundedUp(exact, 1);
    const std::string multiplierText = messages::fixed(haul_export::acceptedToTimeLimit, 1);
    const std::string stopText = messages::fixed(haul_export::timeLimitToTooSlow, 1);
    out << messages::timelimitSafeRange(messages::fixed(lower, 3), messages::fixed(upper, 3),
                                        multiplierText, stopText)
        << "\n";
    const std::string slowestText = messages::fixed(slowestAccepted, 3);
    out << messages::timelimitJudgeInfers("problemtools", messages::fixed(problemtoolsLimit, 0),
                                          slowestText, "time_multiplier", multiplierText, true)
        << "\n"
        << messages::timelimitJudgeInfers("BAPCtools", messages::fixed(bapctoolsLimit, 0),
                                          slowestText, "ac_to_time_limit", multiplierText, false)
        << "\n";
    if (!allAccepted || proposedTenths > upper) {
        out << messages::timelimitNoSafeLimit() << "\n";
    } else if (problemtoolsLimit <= upper) {
        out << messages::timelimitProposedWhole(messages::fixed(problemtoolsLimit, 0)) << "\n";
    } else {
        out << messages::timelimitProposedBelowWhole(messages::fixed(proposedTenths, 1),
                                                     messages::fixed(problemtoolsLimit, 0),
                                                     stopText, messages::fixed(upper, 3))
            << "\n";
    }
    const bool declaredSafe = allAccepted && declared >= lower && declared <= upper;
    out << messages::timelimitDeclared(layout.problem, messages::fixed(declared, 3), declaredSafe)
        << "\n";
    return declaredSafe;
}

ExitCode measureAndPropose(Session& session, const TimelimitOptions& options) {
    requirePackageFolder(options.paths);
    const package::PackageLayout layout = package::makeLayout(options.paths);
    session.buildFirst(layout, options.jobs);
    const isolation::Sandbox& sandbox = session.makeSandbox(!options.noIsolation);

    const package::ProblemLimits limits = package::loadProblemLimits(layout.problem);
    const std::vector<package::SolutionDeclaration> declarations =
        package::loadSubmissions(layout.submissions);
    const std::vector<package::TestCase> tests = package::loadTestSet(layout.tests);
    std::vector<Measured> solutions = solutionsToMeasure(layout, declarations, tests.size());
    const double ceiling =
        options.ceilingSeconds == 0 ? 3 * limits.timeLimitSeconds : options.ceilingSeconds;

    // Every run is let go on to the ceiling: the limit under test is not the declared one.
    judging::JudgeSettings settings = judging::judgeSettingsFor(limits, layout.checker);
    settings.sandbox = &sandbox;
    settings.timeLimitSeconds = ceiling;
    settings.stopFactor = 1;
    // CPU time decides; the real time only stops a run that waits, well past any busy machine.
    settings.wallLimitSeconds = 2 * ceiling + wallMarginSeconds;
    {
        const RunsDirectory runs(sandbox, layout.work, "timelimit-");
        settings.workRoot = runs.path();
        measure(solutions, tests, settings, options.jobs);
    }
    session.stopIfInterrupted();
    return propose(session.out(), solutions, tests, layout, limits.timeLimitSeconds, ceiling)
               ? ExitCode::Success
               : ExitCode::NotAsDeclared;
}

}  // namespace

int timelimitCommand(int argc, char** argv, SessionServices services) {
    CLI::App app{messages::timelimitDescription(), "runner timelimit"};
    app.footer(messages::timelimitExitCodesHelp());
    TimelimitOptions options;
    defineOptions(app, options);
    Session session({"runner timelimit", messages::timelimitUsage(), ExitCode::CannotRun,
                     "runs them without", messages::interrupted},
                    std::move(services));
    return session.run(app, argc, argv, [&] { return measureAndPropose(session, options); });
}

}  // namespace runner
