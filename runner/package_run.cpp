// The package run.
#include "runner/package_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "host/directories.h"
#include "host/interrupts.h"
#include "isolation/sandbox.h"
#include "judging/decision.h"
#include "package/file_bytes.h"
#include "package/messages.h"
#include "package/solution_sources.h"
#include "results/run_reuse.h"
#include "runner/conformance.h"
#include "runner/messages.h"
#include "task/registry.h"

// The texts only the package run writes (the shared ones are in runner/messages.h).
namespace runner::messages {
namespace {

// The text writes the expected exit code 3 out literally, so it has to change together with
// validatorRejects, which decides whether the self-test passes.
std::string validatorSelfTestFailed(const std::string& name, int exitCode,
                                    const std::string& output, const std::string& expected) {
    return "validator self-test " + name + ": exit code " + std::to_string(exitCode) +
           " and output " + quoted(output) + ", expected exit code 3 and " + quoted(expected);
}
std::string checkerSelfTestFailed(const std::string& name, int exitCode,
                                  const std::string& expected, const std::string& line) {
    return "checker self-test " + name + ": exit code " + std::to_string(exitCode) + ", expected " +
           expected + " (checker: " + quoted(line) + ")";
}
std::string selfTestDidNotFinish(const std::string& kind, const std::string& name,
                                 const std::string& why) {
    return kind + " self-test " + name + ": the program did not finish: " + why;
}
std::string noSelfTests(const std::string& kind, const std::string& directory) {
    return "no " + kind + " self-tests in " + directory;
}
std::string badSelfTest(const std::string& kind, const std::string& name, const std::string& why) {
    return kind + " self-test " + name + ": " + why;
}
std::string testNotValid(const std::string& test, const std::string& plan, int exitCode,
                         const std::string& output) {
    return "test " + test + " (" + plan + "): the validator rejects it: exit code " +
           std::to_string(exitCode) + ", " + quoted(output);
}
std::string juryProgramDidNotFinishOnTest(const std::string& test, const std::string& plan,
                                          const std::string& program, const std::string& why) {
    return "test " + test + " (" + plan + "): the " + program + " did not finish: " + why;
}
std::string answerNotAccepted(const std::string& test, const std::string& plan,
                              const std::string& line) {
    return "test " + test + " (" + plan +
           "): the checker does not accept the jury answer against itself: " + quoted(line);
}
std::string sourcesNotChecked() {
    return "the solution sources are not matched with the declarations (--sources none)";
}
// `why`: "--task-rules none", or that problem.yaml names none.
std::string taskRulesNotChecked(const std::string& why = "--task-rules none") {
    return "the task's rules of the test set (layout, cheapest answers, loads, the statement's "
           "samples) are not checked (" + why + ")";
}
// Also when it names "none", the rules of no task.
std::string noTaskRulesNamed(const std::string& problem) { return problem + " names no task rules"; }
std::string sumsNotChecked() {
    return "the test set is not compared with committed sums (--sums none)";
}
// Progress on a terminal.
std::string progressSelfTests() { return "running the self-tests and validating the tests"; }
std::string progressSolutions() { return "running the solutions"; }
std::string progressRepeats() { return "repeating the runs near a limit"; }
std::string unknownSolution(const std::string& name, const std::string& submissions) {
    return "--solution " + name + ": no such solution is declared in " + submissions;
}
// `first` and `last`: the set's first and last test numbers.
std::string unknownTest(const std::string& selection, const std::string& id,
                        const std::string& first, const std::string& last) {
    return "--test " + selection + ": no test " + id + " (the tests are " + first + " to " + last +
           ")";
}
std::string rebuildTestSet(const std::string& fault, const std::string& buildDirectory) {
    return fault + "; rebuild it with `cmake --build " + buildDirectory + "`";
}
std::string planNotChecked() { return "the test set is not compared with its plan (--plan none)"; }
// Gives the bare command only; package::messages::sumsDoNotMatch receives it as an argument, next
// to the sums path and the mismatch.
std::string refreshSums(const std::string& buildDirectory) {
    return "cmake --build " + buildDirectory + " --target refresh_testset_sums";
}

}  // namespace
}  // namespace runner::messages

namespace runner {
namespace {

using host::interruptRequested;
using host::makeTemporaryDirectory;
using host::removeDirectoryTree;
using isolation::LaunchRequest;
using isolation::ProcessResult;
using isolation::Termination;
using judging::judgeRun;

namespace fs = std::filesystem;

// The exit code a validator self-test must end with. Tests of the set are held to exit code 0
// instead, in testChecks.
constexpr int validatorRejects = 3;
// A share of the time limit, not seconds: with a limit of 2 s the band of 0.1 reaches 0.2 s to
// either side of a threshold.
constexpr double nearBand = repeatBand;

// Calls work(i) for every i below count on `jobs` threads; the first exception is rethrown.
void runInParallel(std::size_t count, int jobs, const std::function<void(std::size_t)>& work) {
    // The one shared counter hands out the work: each fetch-and-increment gives an index to
    // exactly one thread, so work(i) may write to element i of a presized vector without a lock.
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto worker = [&] {
        for (;;) {
            std::size_t index = next++;
            // An interrupt ends the loop quietly: items already started finish, the rest are never
            // called, and the function returns normally. Callers that must tell a full pass from a
            // cut one have to ask interruptRequested() themselves.
            if (index >= count || interruptRequested()) return;
            try {
                work(index);
            } catch (...) {
                // Several workers can fail at the same time; the lock lets the first one store its
                // exception, and later ones are dropped.
                std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) failure = std::current_exception();
                // Moves the counter to the end so that no thread claims a further item. Items
                // already running on other threads still finish.
                next = count;
            }
        }
    };
    // Never more threads than items, and at least one even for zero items or a jobs value below
    // one. With jobs 8 and count 3 this gives 3: two in the pool and the calling thread.
    std::size_t threads = std::min<std::size_t>(std::max(jobs, 1), std::max<std::size_t>(count, 1));
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    // The workers hold references to this function's locals, so all of them must be joined before
    // it returns or throws; the stored exception is therefore rethrown only after the joins.
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
}

using package::readWholeFile;

// Execute permission alone would also accept a directory, where that bit means the right to search
// it, hence the test for a regular file as well.
bool isExecutableFile(const std::string& path) {
    return fs::is_regular_file(path) && access(path.c_str(), X_OK) == 0;
}

// Lists bare names, not paths, of either the directories or the other entries. An empty extension
// means no filter; otherwise it is compared with its dot, as in ".in".
std::vector<std::string> sortedEntries(const std::string& directory, bool wantDirectories,
                                       const std::string& extension) {
    std::vector<std::string> names;
    std::error_code error;
    // The error code keeps a missing or unreadable directory from throwing here: the loop then has
    // nothing to visit and the caller sees an empty list, which the self-tests report as a
    // failure.
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        if (entry.is_directory() != wantDirectories) continue;
        if (!extension.empty() && entry.path().extension() != extension) continue;
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting keeps the self-test results in the same
    // order from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// A jury program's run: exit code and standard output, or what ended it when it did not finish.
struct JuryRun {
    // exitCode and output say something about the program's judgement only when this is true, so
    // callers test it before they look at the exit code.
    bool finished = false;
    int exitCode = 0;
    std::string output;
    std::string end;  // its signal or the limit it hit, when not finished
};

// 1,048,576 bytes, passed as keptOutputBytes with every jury program run.
constexpr std::size_t juryOutputBytes = 1 << 20;

// Every validator and checker run goes through here, from several worker threads at once, all
// sharing the same RunReuse. A result kept under the same key is returned without starting the
// program.
JuryRun runJuryProgram(const isolation::Sandbox& sandbox, results::RunReuse& reuse,
                       const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<isolation::Binding>& files,
                       const std::string& standardInput) {
    // The key is made from the program, its arguments, the bound files and the standard input, the
    // same values the launch request is filled with. A new input that can change the outcome must
    // enter both.
    const std::string key = reuse.juryRunKey(program, arguments, files, standardInput);
    // Only finished runs are ever kept, so a hit can be returned as finished without a further
    // check.
    if (std::optional<results::JuryOutcome> kept = reuse.findJuryRun(key))
        return {true, kept->exitCode, kept->output, ""};
    LaunchRequest request;
    request.program = program;
    request.arguments = arguments;
    request.files = files;
    request.standardInput = standardInput;
    request.keptOutputBytes = juryOutputBytes;
    request.keepSanitizerOptions = true;
    ProcessResult process = sandbox.run(request, judging::juryProgramLimits());
    JuryRun run;
    // Finished means the process exited by itself, with whatever code. Any other termination
    // leaves the explanation in run.end, and the exit code must not be judged.
    run.finished = process.termination == Termination::Exited;
    run.exitCode = process.exitCode;
    run.output = process.standardOutput;
    if (!run.finished) run.end = judging::juryProgramEnd(process);
    // A run stopped at a limit is kept by no one: the next run tries again.
    if (run.finished) reuse.keepJuryRun(key, {run.exitCode, run.output});
    return run;
}

// The checker on three files, each seen read-only at a fixed path of its own.
JuryRun runChecker(const isolation::Sandbox& sandbox, results::RunReuse& reuse,
                   const std::string& checker, const std::string& input, const std::string& output,
                   const std::string& answer) {
    // The order of this list is also the order of the checker's arguments: input, output, answer.
    // Each entry has its own target path, so the same host file may stand in two places, as
    // testChecks does with the jury answer.
    std::vector<isolation::Binding> files{
        {input, "/judge/input"}, {output, "/judge/output"}, {answer, "/judge/answer"}};
    std::vector<std::string> arguments;
    // The arguments are the paths as the checker will see them, which the sandbox works out from
    // the binding, so the host path must not be passed directly.
    for (const isolation::Binding& file : files) arguments.push_back(sandbox.visiblePath(file));
    return runJuryProgram(sandbox, reuse, checker, arguments, files, "");
}

// Removes every trailing newline and carriage return, not just one: "1\r\n\n" becomes "1". Other
// white space stays.
std::string withoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::vector<SelfTestResult> validatorSelfTests(const PackageConfiguration& configuration,
                                               results::RunReuse& reuse) {
    std::vector<std::string> inputs =
        sortedEntries(configuration.layout.validatorSelfTests, false, ".in");
    // Having no cases counts as a failed self-test, named "-", so a wrong or empty directory
    // cannot pass as a validator without faults.
    if (inputs.empty()) {
        return {{SelfTestKind::Validator, "-", false,
                 messages::noSelfTests("validator", configuration.layout.validatorSelfTests)}};
    }
    // Sized before the threads start: each worker writes only its own element, and the vector must
    // not grow while they hold references into it.
    std::vector<SelfTestResult> results(inputs.size());
    runInParallel(inputs.size(), configuration.jobs, [&](std::size_t i) {
        fs::path input = fs::path(configuration.layout.validatorSelfTests) / inputs[i];
        std::string name = input.stem().string();
        SelfTestResult& result = results[i];
        result = {SelfTestKind::Validator, name, false, ""};
        // The extension is replaced on a copy of the path, so "a.in" is paired with "a.verdict"
        // and input still names the file to be fed to the validator.
        fs::path verdictPath = fs::path(input).replace_extension(".verdict");
        if (!fs::is_regular_file(verdictPath)) {
            result.message = messages::badSelfTest(
                "validator", name, package::messages::missingTestFile(verdictPath.string()));
            return;
        }
        std::string expected = readWholeFile(verdictPath.string());
        JuryRun run = runJuryProgram(*configuration.sandbox, reuse, configuration.layout.validator,
                                     {}, {}, input.string());
        // The output is compared byte for byte, line end included, unlike the checker self-tests,
        // which strip line ends from the expected text.
        result.passed = run.finished && run.exitCode == validatorRejects && run.output == expected;
        if (!run.finished) {
            result.message = messages::selfTestDidNotFinish("validator", name, run.end);
        } else if (!result.passed) {
            result.message =
                messages::validatorSelfTestFailed(name, run.exitCode, run.output, expected);
        }
    });
    return results;
}

// Each case is a subdirectory with four files: input, output, answer and expected. The last holds
// the checker's expected exit code as decimal text, and the checker's own output serves only to
// explain a failure.
std::vector<SelfTestResult> checkerSelfTests(const PackageConfiguration& configuration,
                                             results::RunReuse& reuse) {
    std::vector<std::string> cases = sortedEntries(configuration.layout.checkerSelfTests, true, "");
    if (cases.empty()) {
        return {{SelfTestKind::Checker, "-", false,
                 messages::noSelfTests("checker", configuration.layout.checkerSelfTests)}};
    }
    std::vector<SelfTestResult> results(cases.size());
    runInParallel(cases.size(), configuration.jobs, [&](std::size_t i) {
        fs::path directory = fs::path(configuration.layout.checkerSelfTests) / cases[i];
        SelfTestResult& result = results[i];
        result = {SelfTestKind::Checker, cases[i], false, ""};
        // All four files are looked for before anything is launched, and the first one missing
        // becomes the message of the case.
        for (const char* file : {"input", "output", "answer", "expected"}) {
            if (!fs::is_regular_file(directory / file)) {
                result.message = messages::badSelfTest(
                    "checker", cases[i],
                    package::messages::missingTestFile((directory / file).string()));
                return;
            }
        }
        std::string expected = withoutLineEnd(readWholeFile((directory / "expected").string()));
        JuryRun run = runChecker(*configuration.sandbox, reuse, configuration.layout.checker,
                                 (directory / "input").string(), (directory / "output").string(),
                                 (directory / "answer").string());
        // The codes are compared as text, so the file must hold the plain decimal form: "1"
        // matches exit code 1, while "01" or "1 " does not.
        result.passed = run.finished && std::to_string(run.exitCode) == expected;
        if (!run.finished) {
            result.message = messages::selfTestDidNotFinish("checker", cases[i], run.end);
        } else if (!result.passed) {
            result.message = messages::checkerSelfTestFailed(cases[i], run.exitCode, expected,
                                                             withoutLineEnd(run.output));
        }
    });
    return results;
}

// Every test must pass the validator, and its answer must be accepted against itself.
std::vector<SelfTestResult> testChecks(const PackageConfiguration& configuration,
                                       const std::vector<TestCase>& tests,
                                       results::RunReuse& reuse) {
    // Two slots per test, the validator's at 2i and the answer's at 2i + 1: the test at index 3
    // fills slots 6 and 7. The workers therefore share no element, and the results stay in test
    // order.
    std::vector<SelfTestResult> results(2 * tests.size());
    runInParallel(tests.size(), configuration.jobs, [&](std::size_t i) {
        const TestCase& test = tests[i];
        JuryRun validation = runJuryProgram(*configuration.sandbox, reuse,
                                            configuration.layout.validator, {}, {}, test.inputPath);
        SelfTestResult& valid = results[2 * i];
        // Exit code 0 is not enough: a validator that accepts the test but prints something also
        // fails it.
        valid = {SelfTestKind::Test, test.id,
                 validation.finished && validation.exitCode == 0 && validation.output.empty(), ""};
        if (!validation.finished) {
            valid.message = messages::juryProgramDidNotFinishOnTest(test.id, test.planLine,
                                                                    "validator", validation.end);
        } else if (!valid.passed) {
            valid.message = messages::testNotValid(test.id, test.planLine, validation.exitCode,
                                                   validation.output);
        }
        // The jury answer is passed both as the output and as the answer. This runs even when the
        // validator has rejected the test, so both faults show up in one report.
        JuryRun check = runChecker(*configuration.sandbox, reuse, configuration.layout.checker,
                                   test.inputPath, test.answerPath, test.answerPath);
        SelfTestResult& answer = results[2 * i + 1];
        answer = {SelfTestKind::Answer, test.id, check.finished && check.exitCode == 0, ""};
        if (!check.finished) {
            answer.message = messages::juryProgramDidNotFinishOnTest(test.id, test.planLine,
                                                                     "checker", check.end);
        } else if (!answer.passed) {
            answer.message =
                messages::answerNotAccepted(test.id, test.planLine, withoutLineEnd(check.output));
        }
    });
    return results;
}

// Both arguments are shares of the time limit. Around threshold 1 the band runs from 0.9 to 1.1,
// so under a 2 s limit a run of 1.85 s, share 0.925, is near and one of 1.7 s, share 0.85, is not.
bool near(double value, double threshold) {
    return value >= threshold - nearBand && value <= threshold + nearBand;
}

// A run whose verdict or timing rule could go either way with a busier or quieter machine.
bool nearDecidingLimit(const RunRecord& run, const SolutionDeclaration& declaration,
                       double timeLimit, double stopFactor) {
    // A run cut off at the limit counts as decided and is never repeated, however close its time
    // is to a threshold.
    if (run.stoppedAtLimit) return false;
    double share = run.timeSeconds / timeLimit;
    if (near(share, 1)) return true;
    if (declaration.mustBeAccepted() && near(share, package::acceptedShareOfTimeLimit)) return true;
    // For solutions that must exceed the limit there is no upper bound: with a stop factor of 1.5,
    // every run from a share of 1.4 upwards that ended without being stopped is near.
    return declaration.mustExceedTimeLimit() && share >= stopFactor - nearBand;
}

// A session directory is locked by its runner for as long as the runner lives: a session whose
// lock can be taken belongs to a runner that was killed before it could clean up.
const char* const sessionLockName = "runner.lock";
// The age in seconds above which a session without a usable lock file counts as abandoned: one
// last modified 45 seconds ago is left alone, one of 61 seconds is removed.
constexpr int abandonedWithoutLockSeconds = 60;

// Returns the descriptor that holds the lock, or -1 when the file could not be opened or locked.
// The caller owns it: closing it gives the lock up, and so does the end of the process, even by a
// kill.
int lockSession(const std::string& session) {
    std::string path = (fs::path(session) / sessionLockName).string();
    // Close-on-exec matters here: a flock lock lives as long as any copy of the descriptor, so a
    // launched program that inherited it could keep the session locked after the runner is gone.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// Must run before this runner makes its own session directory, which has no lock at first. A work
// directory that cannot be listed is skipped without an error.
void removeAbandonedSessions(const std::string& workDirectory) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(workDirectory, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("session-", 0) != 0 || !entry.is_directory(error)) continue;
        std::string lockPath = (entry.path() / sessionLockName).string();
        // Opened without O_CREAT, so that looking at a session never creates the lock file whose
        // absence is judged below.
        int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        bool abandoned;
        if (fd >= 0) {
            // The non-blocking attempt fails at once when a live runner holds the lock; a blocking
            // one would wait here until that runner had ended.
            abandoned = flock(fd, LOCK_EX | LOCK_NB) == 0;
            close(fd);
        } else {
            // A session without its lock: one that is just being made, or one of a runner
            // killed at that moment; only an old one is abandoned.
            struct stat status {};
            // Both conditions are needed: if the directory has already vanished, stat fails and
            // there is nothing to remove.
            abandoned = stat(entry.path().c_str(), &status) == 0 &&
                        time(nullptr) - status.st_mtime > abandonedWithoutLockSeconds;
        }
        if (abandoned) removeDirectoryTree(entry.path().string());
    }
}

// The declarations of the chosen solutions, in file order; all of them when none is chosen.
std::vector<SolutionDeclaration> chosenSolutions(const std::vector<SolutionDeclaration>& declared,
                                                 const PackageConfiguration& configuration) {
    if (configuration.solutionNames.empty()) return declared;
    // The set drops names given twice, so a repeated --solution does not run a solution twice.
    std::set<std::string> names(configuration.solutionNames.begin(),
                                configuration.solutionNames.end());
    // Every name is checked before anything is chosen: one unknown name stops the whole run
    // instead of being skipped.
    for (const std::string& name : names) {
        bool known = std::any_of(declared.begin(), declared.end(),
                                 [&](const SolutionDeclaration& d) { return d.name == name; });
        if (!known) {
            throw std::runtime_error(
                messages::unknownSolution(name, configuration.layout.submissions));
        }
    }
    std::vector<SolutionDeclaration> chosen;
    for (const SolutionDeclaration& declaration : declared) {
        if (names.count(declaration.name)) chosen.push_back(declaration);
    }
    return chosen;
}

// A test's number, or -1 for an id too long to be one that --test can name.
long testNumber(const std::string& id) { return id.size() <= 9 ? std::stol(id) : -1; }

// The tests in the chosen ranges, in test order; every number of a range must be a test.
std::vector<TestCase> chosenTests(const std::vector<TestCase>& tests,
                                  const PackageConfiguration& configuration) {
    if (configuration.testRanges.empty()) return tests;
    std::set<long> numbers;
    // Matching goes by number, not by text, so "007" in the test set is found by 7 in a range. Ids
    // that are too long enter as -1.
    for (const TestCase& test : tests) numbers.insert(testNumber(test.id));
    std::set<long> chosenNumbers;
    for (const PackageConfiguration::TestRange& range : configuration.testRanges) {
        // Both ends of the range are included, and the first number without a test ends the run
        // with an exception. Overlapping ranges are harmless, as the chosen numbers form a set.
        for (long number = range.first; number <= range.last; ++number) {
            if (!numbers.count(number)) {
                std::string id = std::to_string(number);
                // Pads the number with zeros to the width of the first test's id, so that 7 is
                // named as "007" beside "001". The comparison of sizes comes first because the
                // unsigned subtraction would wrap for a number that is already wider.
                id.insert(
                    0,
                    id.size() < tests.front().id.size() ? tests.front().id.size() - id.size() : 0,
                    '0');
                throw std::runtime_error(
                    messages::unknownTest(range.text, id, tests.front().id, tests.back().id));
            }
            chosenNumbers.insert(number);
        }
    }
    std::vector<TestCase> chosen;
    for (const TestCase& test : tests) {
        if (chosenNumbers.count(testNumber(test.id))) chosen.push_back(test);
    }
    return chosen;
}

// The faults of the package that no run is needed to see: sources against declarations, the
// rules of the whole test set, the committed sums.
void checkPackageFiles(PackageReport& report, const PackageConfiguration& configuration,
                       const task::TaskRules& rules,
                       const std::vector<SolutionDeclaration>& declarations,
                       const std::vector<TestCase>& tests) {
    // An empty path means that the check is switched off, which leaves a note instead of a fault.
    // The same pattern holds for the plan and the sums below.
    if (configuration.layout.solutionSources.empty()) {
        report.notes.push_back(messages::sourcesNotChecked());
    } else {
        for (const std::string& fault :
             package::unmatchedSources(configuration.layout.solutionSources, declarations,
                                       configuration.layout.submissions))
            report.packageFaults.push_back({fault, ""});
    }
    if (configuration.layout.plan.empty()) {
        report.notes.push_back(messages::planNotChecked());
    } else if (std::optional<std::string> mismatch =
                   package::planMismatch(configuration.layout.plan, tests)) {
        report.packageFaults.push_back(
            {messages::rebuildTestSet(*mismatch, configuration.layout.buildAsNamed), ""});
    }
    if (!rules.checksTask()) {
        // Tells the two ways to end up without rules apart, so the note names either the problem
        // file or the command line option.
        const bool fromProblem = configuration.taskRules.empty();
        report.notes.push_back(messages::taskRulesNotChecked(
            fromProblem ? messages::noTaskRulesNamed(configuration.layout.problem)
                        : "--task-rules none"));
    }
    for (const package::RuleBreak& rule : rules.testSetRuleBreaks(tests))
        report.packageFaults.push_back(rule);
    // The samples are compared only when there are task rules and a statement is given; without a
    // statement no note is added for it.
    if (rules.checksTask() && !configuration.layout.statement.empty()) {
        for (const std::string& mismatch :
             rules.samplesMismatches(configuration.layout.statement, tests))
            report.packageFaults.push_back({mismatch, ""});
    }
    if (configuration.layout.sums.empty()) {
        report.notes.push_back(messages::sumsNotChecked());
    } else if (std::optional<std::string> mismatch =
                   package::sumsMismatch(configuration.layout.tests, configuration.layout.sums)) {
        report.packageFaults.push_back(
            {package::messages::sumsDoNotMatch(
                 configuration.layout.sums, *mismatch,
                 messages::refreshSums(configuration.layout.buildAsNamed)),
             ""});
    }
}

// Each test's load, least price and the structures it reaches, by the task's own rules.
std::vector<TestFacts> factsOf(const task::TaskRules& rules, const std::vector<TestCase>& tests) {
    // One entry per test, in the same order, including tests the rules cannot read: those keep
    // loadKnown false. The report looks facts up by test index, so no test may be left out.
    std::vector<TestFacts> facts;
    for (const TestCase& test : tests) {
        TestFacts fact;
        if (std::optional<task::CaseFacts> known = rules.factsOf(readWholeFile(test.inputPath))) {
            fact.loadKnown = true;
            fact.load = known->load;
            fact.leastPrice = known->leastPrice;
            fact.coverage = std::move(known->coverage);
        }
        facts.push_back(fact);
    }
    return facts;
}

// The rules named on the command line, else those problem.yaml names.
const task::TaskRules& taskRulesOf(const PackageConfiguration& configuration,
                                   const package::ProblemDeclaration& problem) {
    // The command line takes precedence over the problem file. Returns a reference, so the rules
    // are not copied for the run.
    if (configuration.taskRules.empty())
        return task::taskRulesOf(problem, configuration.layout.problem);
    if (const task::TaskRules* rules = task::taskRulesNamed(configuration.taskRules)) return *rules;
    // A name that reaches this point unknown is treated as an error in the program, not in the
    // package, hence logic_error.
    throw std::logic_error("no task rules are named \"" + configuration.taskRules + "\"");
}

// The conversion is by gmtime_r, which fills a local structure instead of the shared one of
// gmtime. The result, such as "2026-12-24T15:04:05Z", takes 20 characters and a terminator, well
// within the buffer.
std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

// Faults of the package are collected in the report, while conditions that make a run impossible,
// such as an unknown solution, an unknown test or a missing jury program, are thrown. The chosen
// tests fix the indices that testFacts and every solution's runs rely on, so report.tests must not
// change after it is set.
PackageReport runPackage(const PackageConfiguration& configuration,
                         const ProgressCallback& progress) {
    // The steady clock measures the elapsed time, so a change of the system time during the run
    // does not distort it; startedAt is taken from the system clock.
    const auto start = std::chrono::steady_clock::now();
    PackageReport report;
    report.startedAt = utcNow();
    const package::ProblemDeclaration problem = package::loadProblem(configuration.layout.problem);
    report.limits = problem.limits;
    std::vector<SolutionDeclaration> declared =
        package::loadSubmissions(configuration.layout.submissions);
    std::vector<TestCase> allTests = package::loadTestSet(configuration.layout.tests);
    std::vector<SolutionDeclaration> declarations = chosenSolutions(declared, configuration);
    report.tests = chosenTests(allTests, configuration);
    report.declaredSolutions = declared.size();
    report.testsInSet = allTests.size();
    // Judged by size, not by whether a range was given: ranges that cover the whole set do not
    // make the run partial.
    report.someTestsOnly = report.tests.size() < allTests.size();
    report.partial = report.someTestsOnly || declarations.size() < declared.size();
    if (report.someTestsOnly) report.notes.push_back(messages::someTestsOnly());
    const task::TaskRules& rules = taskRulesOf(configuration, problem);
    // Gets all declarations and all tests, not the chosen ones, so a partial run still reports
    // faults of the whole package.
    checkPackageFiles(report, configuration, rules, declared, allTests);
    if (rules.checksTask()) {
        // Computed for the chosen tests only, to stay in step with report.tests index by index.
        report.testFacts = factsOf(rules, report.tests);
        report.requiredCoverage = rules.requiredCoverage();
    }
    report.accounting = configuration.sandbox->accounting();
    for (const auto& [what, path] :
         {std::pair<std::string, std::string>{"validator", configuration.layout.validator},
          {"checker", configuration.layout.checker}}) {
        // Checked before the work directory is touched, so a missing jury program ends the run
        // without leaving a session behind.
        if (!isExecutableFile(path)) throw std::runtime_error(messages::missingProgram(what, path));
    }

    JudgeSettings settings = judging::judgeSettingsFor(report.limits, configuration.layout.checker,
                                                       configuration.wallLimitSeconds);
    report.stopFactor = settings.stopFactor;

    fs::create_directories(configuration.layout.work);
    // Comes before makeTemporaryDirectory, so this runner's own session, still without a lock, is
    // never among those looked at.
    removeAbandonedSessions(configuration.layout.work);
    std::string session = makeTemporaryDirectory(configuration.layout.work, "session-");
    settings.workRoot = session;
    settings.sandbox = configuration.sandbox;
    // A guard, so the session is cleaned up on every way out from here, exceptions included. It
    // refers to the configuration's sandbox, which must outlive this function.
    struct SessionCleanup {
        const isolation::Sandbox& sandbox;
        std::string path;
        std::string parent;
        int lock = -1;
        ~SessionCleanup() {
            // Stray processes go first, since one still running could write into the tree while it
            // is being deleted.
            sandbox.killStrayDescendants();
            removeDirectoryTree(path);
            // The lock is given up only after the tree is gone, so another runner that opens the
            // lock file during the removal still finds it held.
            if (lock >= 0) close(lock);
            std::error_code error;
            fs::remove(parent, error);  // only when no one else's session is in it
        }
    } cleanup{*configuration.sandbox, session, configuration.layout.work};
    // Set after the guard exists. If no lock could be taken, the value stays -1 and the guard has
    // nothing to close.
    cleanup.lock = lockSession(session);

    std::optional<results::ResultStore> store;
    if (!configuration.resultStore.empty()) store.emplace(configuration.resultStore);
    // Receives a pointer into the optional store, or null when no store is configured, so the
    // store is declared first and must live longer than this object.
    results::RunReuse reuse(store ? &*store : nullptr, configuration.fresh,
                            results::runnerVersion(), report.accounting);

    // The two zeros stand for a phase whose runs are not counted; only the solution phase passes
    // real numbers.
    if (progress) progress(messages::progressSelfTests(), 0, 0);
    for (SelfTestResult& result : validatorSelfTests(configuration, reuse))
        report.selfTests.push_back(result);
    for (SelfTestResult& result : checkerSelfTests(configuration, reuse))
        report.selfTests.push_back(result);
    for (SelfTestResult& result : testChecks(configuration, report.tests, reuse))
        report.selfTests.push_back(result);

    // Holds indices, not pointers: report.solutions still grows while the jobs are collected, and
    // growth could move its elements.
    struct Job {
        std::size_t solution;
        std::size_t test;
    };
    std::vector<Job> jobs;
    for (const SolutionDeclaration& declaration : declarations) {
        SolutionResult solution;
        solution.declaration = declaration;
        solution.programPath = configuration.layout.programOf(declaration.name);
        solution.programFound = package::isRunnableProgram(solution.programPath);
        if (!configuration.layout.solutionSources.empty()) {
            const fs::path sources = configuration.layout.solutionSources;
            // Missing only when neither a .cpp nor a .py file of the solution's name exists.
            // Without a source directory the flag stays false.
            solution.sourceMissing = !fs::exists(sources / (declaration.name + ".cpp")) &&
                                     !fs::exists(sources / (declaration.name + ".py"));
        }
        solution.compileError = configuration.layout.compileFailureOf(declaration.name);
        // True when a compile error is the only permitted verdict. If such a solution nevertheless
        // has a program and no recorded compile failure, it is not run and its list of runs stays
        // empty.
        const bool onlyCompileError =
            declaration.permitted == std::set<Verdict>{Verdict::CompileError};
        if (solution.compileError) {
            // A program that did not compile is never run: every test gets CE with its first error.
            solution.programFound = true;
            RunRecord notCompiled;
            notCompiled.verdict = Verdict::CompileError;
            notCompiled.message = *solution.compileError;
            solution.runs.assign(report.tests.size(), notCompiled);
        } else if (solution.programFound && !onlyCompileError) {
            // The full size is set here, so the workers later write each run in place, in test
            // order, without changing the vector.
            solution.runs.resize(report.tests.size());
            for (std::size_t test = 0; test < report.tests.size(); ++test)
                jobs.push_back({report.solutions.size(), test});
        }
        report.solutions.push_back(solution);
    }

    // Runs that may go on to the stop limit start first, so they overlap the many quick ones
    // instead of trailing after them.
    std::stable_partition(jobs.begin(), jobs.end(), [&](const Job& job) {
        // The order within both groups is kept, by solution and then by test. Only the order of
        // starting changes, as each job carries the indices of its result.
        return report.solutions[job.solution].declaration.permitted.count(Verdict::TimeLimit) > 0;
    });

    std::atomic<std::size_t> done{0};
    std::mutex progressMutex;
    auto reportProgress = [&] {
        std::size_t finished = ++done;
        if (!progress) return;
        // The counter is atomic by itself; the lock keeps two workers from being inside the
        // caller's callback at once, so the callback needs no locking of its own.
        std::lock_guard<std::mutex> lock(progressMutex);
        progress(messages::progressSolutions(), finished, jobs.size());
    };
    runInParallel(jobs.size(), configuration.jobs, [&](std::size_t i) {
        SolutionResult& solution = report.solutions[jobs[i].solution];
        const TestCase& test = report.tests[jobs[i].test];
        // No two jobs share a pair of solution and test, so the worker can write this record
        // without a lock.
        RunRecord& run = solution.runs[jobs[i].test];
        auto near = [&](const RunRecord& record) {
            return nearDecidingLimit(record, solution.declaration, settings.timeLimitSeconds,
                                     settings.stopFactor);
        };
        // A run near a limit is never taken from the store: it is judged again, with its repeats.
        const std::string key = reuse.solutionRunKey(solution.programPath, test, settings);
        std::optional<RunRecord> kept = reuse.findRun(key);
        if (kept && !near(*kept)) {
            run = *kept;
        } else {
            run = judgeRun(solution.programPath, test, settings);
            // Near runs are not stored either, so the next package run measures them anew instead
            // of taking over one chance result.
            if (!near(run)) reuse.keepRun(key, run);
        }
        reportProgress();
    });

    // Repeated one at a time, so the machine is as quiet as the runner can make it.
    if (progress) progress(messages::progressRepeats(), 0, 0);
    // Starts only after runInParallel has joined its threads, so no solution runs beside the
    // repeats and the records can be replaced freely.
    for (SolutionResult& solution : report.solutions) {
        for (std::size_t test = 0; test < solution.runs.size() && !interruptRequested(); ++test) {
            RunRecord& run = solution.runs[test];
            if (run.interrupted ||
                !nearDecidingLimit(run, solution.declaration, settings.timeLimitSeconds,
                                   settings.stopFactor)) {
                continue;
            }
            // The first run counts as an attempt, so the configured repeats is the total: with 3,
            // two more runs follow; with 1 or less, none does.
            std::vector<RunRecord> attempts{run};
            for (int attempt = 1; attempt < configuration.repeats && !interruptRequested();
                 ++attempt) {
                attempts.push_back(judgeRun(solution.programPath, report.tests[test], settings));
            }
            // The single record in the report is replaced by the judgement over all attempts. An
            // interrupt during the repeats means that fewer attempts than configured are judged.
            run = judging::judgeRepeats(std::move(attempts));
        }
    }

    for (const SolutionResult& solution : report.solutions) {
        for (const RunRecord& run : solution.runs)
            report.interrupted = report.interrupted || run.interrupted;
    }
    // Also catches an interrupt that came between runs or left jobs unclaimed, when no record
    // needs to carry the mark.
    report.interrupted = report.interrupted || interruptRequested();
    report.juryRuns = reuse.juryRuns();
    report.reusedJuryRuns = reuse.reusedJuryRuns();
    // Placed after the last lookup and the last kept run, so the notes cover all use of the store
    // and pruning cannot take away an entry this run still needed.
    if (store) {
        store->prune();
        for (const std::string& note : store->notes()) report.notes.push_back(note);
    }
    // Must come after the repeats, the interrupted flag and the package faults are in place, as it
    // judges the finished report; elapsedSeconds is set afterwards and so includes its time.
    checkConformance(report);
    report.elapsedSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

}  // namespace runner
