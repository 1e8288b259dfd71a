// The stress run: worker threads take inputs by index, judge them, and keep for each solution
// the failure of the smallest index; the shrinking comes after, one solution at a time.
#include "stress/stress_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "host/directories.h"
#include "host/interrupts.h"
#include "isolation/sandbox.h"
#include "stress/messages.h"
#include "stress/reference_answer.h"
#include "stress/shrink.h"

namespace stress {

namespace {

namespace fs = std::filesystem;
using package::Verdict;
using Clock = std::chrono::steady_clock;

// Larger than any index in use, so firstFailure[s] <= index is false until a failure is stored,
// and the minimum with the last run's index gives that last run.
constexpr std::uint64_t noFailure = std::numeric_limits<std::uint64_t>::max();

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Solutions permitted TimeLimit get only inputs up to slowLoadLimit; the others get every input.
bool admits(const StressSettings& settings, std::size_t solution, const StressInput& input) {
    return !limitedToSmallLoads(settings.solutions[solution].declaration) ||
           settings.inputs->sizeOf(input) <= settings.slowLoadLimit;
}

// One input with the jury's answer, in a directory of its own for as long as it is judged.
class JudgedInput {
  public:
    // Writes the input first, then runs the reference on it and stores its answer, so judge finds
    // both files ready. The settings are kept by reference and must outlive the object.
    JudgedInput(const StressSettings& settings, const StressInput& input) : settings_(settings) {
        directory_ = host::makeTemporaryDirectory(settings.judge.workRoot, "input-");
        test_.id = "stress";
        test_.planLine = describe(input);
        test_.inputPath = (fs::path(directory_) / "input").string();
        test_.answerPath = (fs::path(directory_) / "answer").string();
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the reference reads it.
        std::ofstream(test_.inputPath, std::ios::binary) << settings.inputs->testBytes(input);
        const fs::path referenceDirectory = fs::path(directory_) / "reference";
        fs::create_directory(referenceDirectory);
        const ReferenceAnswer reference =
            referenceAnswer(*settings.judge.sandbox, settings.referencePath, test_.inputPath,
                            referenceDirectory.string());
        // An interrupt can also leave the reference without an answer, and that is not reported as
        // its failure. The directory is removed by hand because a constructor that throws gets no
        // destructor call.
        if (!reference.answered && !host::interruptRequested()) {
            host::removeDirectoryTree(directory_);
            throw std::runtime_error(messages::referenceGaveNoAnswer(
                settings.referenceName, describe(input), reference.why));
        }
        std::ofstream(test_.answerPath, std::ios::binary) << reference.answer;
    }
    ~JudgedInput() { host::removeDirectoryTree(directory_); }
    // A copy would remove the same directory a second time, perhaps while the other object still
    // judges in it.
    JudgedInput(const JudgedInput&) = delete;
    JudgedInput& operator=(const JudgedInput&) = delete;

    judging::RunRecord judge(std::size_t solution) const {
        return judging::judgeRun(settings_.solutions[solution].programPath, test_, settings_.judge);
    }

  private:
    const StressSettings& settings_;
    std::string directory_;
    package::TestCase test_;
};

// Shared by all workers of one search. The atomics can be read without the lock, but firstFailure
// and findings change together under it, so that a finding always belongs to the index stored for
// its solution.
struct SearchState {
    explicit SearchState(std::size_t solutions)
        : firstFailure(new std::atomic<std::uint64_t>[solutions]), findings(solutions) {
        for (std::size_t s = 0; s < solutions; ++s) firstFailure[s] = noFailure;
    }
    std::atomic<std::uint64_t> next{0};
    // One past the largest index finished; smaller indices may still be in work on other threads.
    std::atomic<std::uint64_t> processedEnd{0};
    std::atomic<std::uint64_t> solutionRuns{0};
    std::atomic<std::size_t> broken{0};
    // Set when a worker throws, so that the others end before their next run.
    std::atomic<bool> stop{false};
    std::unique_ptr<std::atomic<std::uint64_t>[]> firstFailure;
    std::vector<Finding> findings;
    std::mutex mutex;  // guards findings, failure and progress
    std::exception_ptr failure;
};

// With a time budget, the search ends at this share of it once some solution is broken, so
// that the shrinking has the rest; with nothing broken it may take the whole budget.
constexpr double searchShareOnceBroken = 0.5;

// A limit of zero or less means no time limit. With 30 seconds the search ends at 15 if a solution
// is broken by then, and otherwise at 30 or as soon after 15 as one breaks.
bool searchTimeIsUp(const StressSettings& settings, const SearchState& state,
                    Clock::time_point start) {
    if (settings.secondsLimit <= 0) return false;
    const double elapsed = secondsSince(start);
    return elapsed >= settings.secondsLimit ||
           (state.broken > 0 && elapsed >= searchShareOnceBroken * settings.secondsLimit);
}

void searchInputs(const StressSettings& settings, SearchState& state, Clock::time_point start,
                  const StressProgressCallback& progress) {
    const std::size_t count = settings.solutions.size();
    for (;;) {
        if (state.stop || host::interruptRequested()) return;
        if (searchTimeIsUp(settings, state, start)) return;
        // The atomic increment hands each index to one thread only. Indices count from zero, so a
        // runLimit of 100 admits 0 to 99.
        const std::uint64_t index = state.next++;
        if (settings.runLimit > 0 && index >= settings.runLimit) return;
        const StressInput input = settings.inputs->inputAt(settings.seed, index);
        std::vector<std::size_t> toJudge;
        bool anyOpen = false;
        for (std::size_t s = 0; s < count; ++s) {
            // A solution that failed at index 12 is skipped from there on, but a thread still
            // working on index 9 judges it, and a failure there replaces the later one. This makes
            // the smallest failing index win whatever the timing.
            if (state.firstFailure[s] <= index) continue;
            anyOpen = true;
            if (admits(settings, s, input)) toJudge.push_back(s);
        }
        // Later indices are larger still and firstFailure only falls, so nothing is left for this
        // thread to find.
        if (!anyOpen) return;
        // An input that no open solution admits is not judged, yet it counts as processed below.
        if (!toJudge.empty()) {
            JudgedInput judged(settings, input);
            for (std::size_t s : toJudge) {
                // A run of every open solution on one input can take long on a busy machine:
                // the budget is asked before each, and an input left unfinished is not counted.
                if (state.stop || searchTimeIsUp(settings, state, start)) return;
                const judging::RunRecord record = judged.judge(s);
                if (record.interrupted) return;
                ++state.solutionRuns;
                bool declared = false;
                if (!isFailure(settings.solutions[s].declaration, record.verdict, declared))
                    continue;
                std::lock_guard<std::mutex> lock(state.mutex);
                // Another thread may have stored a smaller index since the check above, so it is
                // repeated under the lock.
                if (index >= state.firstFailure[s]) continue;
                // Only the first failure of a solution raises the count; a smaller index found
                // later replaces the finding without counting the solution twice.
                if (state.firstFailure[s] == noFailure) ++state.broken;
                state.firstFailure[s] = index;
                Finding& finding = state.findings[s];
                finding.run = index + 1;
                finding.found = finding.shrunk = input;
                finding.verdict = record.verdict;
                finding.message = record.message;
                finding.declared = declared;
            }
        }
        std::uint64_t end = state.processedEnd;
        // Raises the maximum and never lowers it. A failed exchange reloads end, and the loop ends
        // once another thread has gone as far: after index 7 has set it to 8, finishing index 4
        // changes nothing.
        while (end < index + 1 && !state.processedEnd.compare_exchange_weak(end, index + 1)) {
        }
        if (progress) {
            // The lock also keeps the callback from running on two threads at once, so a slow
            // callback holds up the recording of failures.
            std::lock_guard<std::mutex> lock(state.mutex);
            progress({state.processedEnd, state.broken, count, secondsSince(start), ""});
        }
    }
}

// Whether the solution still gets the verdict of its finding on an input; reference failures
// are kept for the caller, since a shrinking step runs on several threads.
class ShrinkJudge {
  public:
    ShrinkJudge(const StressSettings& settings, std::size_t solution, Verdict verdict)
        : settings_(settings), solution_(solution), verdict_(verdict) {}

    bool stillFails(const StressInput& input) {
        try {
            JudgedInput judged(settings_, input);
            const judging::RunRecord record = judged.judge(solution_);
            // Only the finding's own verdict counts, so the shrinking cannot drift to a different
            // failure; an interrupted run proves nothing and counts as no failure.
            const bool fails = !record.interrupted && record.verdict == verdict_;
            if (fails) {
                std::lock_guard<std::mutex> lock(mutex_);
                messages_[describe(input)] = record.message;
            }
            return fails;
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Keeps the first exception and answers false, so the shrinking goes on as if the
            // input passed. Its result must not be used before rethrowFailure has been called.
            if (!failure_) failure_ = std::current_exception();
            return false;
        }
    }
    // Reads without the lock, as messageOf does, so call both only after shrink has returned and
    // no stillFails is running.
    void rethrowFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }
    // The message of a run on an input that failed alike, so the shrunk input needs no run of
    // its own after the budget.
    std::string messageOf(const StressInput& input) const {
        const auto found = messages_.find(describe(input));
        return found == messages_.end() ? std::string() : found->second;
    }

  private:
    const StressSettings& settings_;
    std::size_t solution_;
    Verdict verdict_;
    std::mutex mutex_;
    std::exception_ptr failure_;
    std::map<std::string, std::string> messages_;
};

}  // namespace

// A verdict outside permitted is an undeclared failure, one both permitted and required is a
// declared failure, and one permitted but not required is no failure. So a time limit that is
// merely permitted does not break a solution.
bool isFailure(const package::SolutionDeclaration& declaration, Verdict verdict, bool& declared) {
    declared = false;
    if (declaration.permitted.count(verdict) == 0) return true;
    declared = declaration.required.count(verdict) > 0;
    return declared;
}

bool limitedToSmallLoads(const package::SolutionDeclaration& declaration) {
    return declaration.permitted.count(Verdict::TimeLimit) > 0;
}

// Looks only at findings: a solution without one passes, even if a verdict required of it never
// came up.
bool StressReport::asDeclared() const {
    for (const SolutionOutcome& solution : solutions) {
        if (solution.finding && !solution.finding->declared) return false;
    }
    return true;
}

StressReport runStress(const StressSettings& settings, const StressProgressCallback& progress) {
    const std::size_t count = settings.solutions.size();
    SearchState state(count);
    const Clock::time_point start = Clock::now();
    {
        // An exception that left a thread would end the program, so the first one is kept here and
        // rethrown after the joins.
        auto worker = [&] {
            try {
                searchInputs(settings, state, start, progress);
            } catch (...) {
                std::lock_guard<std::mutex> lock(state.mutex);
                if (!state.failure) state.failure = std::current_exception();
                state.stop = true;
            }
        };
        std::vector<std::thread> pool;
        // Starts at 1 because the calling thread works too: 4 jobs start 3 threads, and 1 job
        // starts none.
        for (int i = 1; i < settings.jobs; ++i) pool.emplace_back(worker);
        worker();
        for (std::thread& thread : pool) thread.join();
    }
    if (state.failure) std::rethrow_exception(state.failure);

    StressReport report;
    report.searchSeconds = secondsSince(start);
    report.runs = state.processedEnd;
    report.solutionRuns = state.solutionRuns;
    report.interrupted = host::interruptRequested();
    for (std::size_t s = 0; s < count; ++s) {
        SolutionOutcome outcome;
        outcome.name = settings.solutions[s].declaration.name;
        outcome.limitedToSmallLoads = limitedToSmallLoads(settings.solutions[s].declaration);
        // Counts the admitted inputs up to the first failure, or up to the last run if there is
        // none: a failure at index 6 in 10 runs counts indices 0 to 6. With no runs the
        // subtraction wraps, which the loop's first condition guards. It relies on inputAt giving
        // the same input again for the same seed and index.
        const std::uint64_t last = std::min<std::uint64_t>(state.firstFailure[s], report.runs - 1);
        for (std::uint64_t index = 0; report.runs > 0 && index <= last; ++index)
            outcome.runs +=
                admits(settings, s, settings.inputs->inputAt(settings.seed, index)) ? 1 : 0;
        if (state.firstFailure[s] != noFailure) outcome.finding = state.findings[s];
        report.solutions.push_back(outcome);
    }
    // The findings stay unshrunk here, with shrunk still equal to found as searchInputs set it.
    if (report.interrupted) return report;

    // The shrinking shares what the budget has left: each finding gets an equal part of the
    // time that remains when its turn comes, and keeps its best input when its part runs out.
    std::size_t toShrink = 0;
    for (const SolutionOutcome& outcome : report.solutions) toShrink += outcome.finding ? 1 : 0;
    for (std::size_t s = 0; s < count; ++s) {
        std::optional<Finding>& finding = report.solutions[s].finding;
        if (!finding) continue;
        if (progress)
            progress({report.runs, state.broken, count, secondsSince(start),
                      report.solutions[s].name + ": " + describe(finding->found)});
        double shrinkEnd = 0;  // seconds from the start; 0: no time budget
        if (settings.secondsLimit > 0) {
            const double now = secondsSince(start);
            // With 15 of 30 seconds left and three findings, the first may run until second 20. If
            // it ends at 16, the next gets (30 - 16) / 2 = 7 seconds. When the budget is already
            // spent the share is zero, and the stop condition holds at once.
            shrinkEnd =
                now + std::max(0.0, settings.secondsLimit - now) / static_cast<double>(toShrink);
        }
        // Lowered only after the division above, which has to count the current finding too.
        --toShrink;
        ShrinkJudge judge(settings, s, finding->verdict);
        const ShrinkResult shrunk = shrink(
            *settings.inputs, finding->found,
            [&](const StressInput& input) { return judge.stillFails(input); }, settings.jobs,
            [&] {
                return host::interruptRequested() ||
                       (shrinkEnd > 0 && secondsSince(start) >= shrinkEnd);
            });
        // Comes before any use of the result, since a reference failure during the shrinking was
        // answered as "does not fail".
        judge.rethrowFailure();
        // An interrupt ends the whole report here, so a shrinking marked interrupted below was
        // ended by the budget.
        if (host::interruptRequested()) {
            report.interrupted = true;
            return report;
        }
        finding->shrunk = shrunk.input;
        finding->shrinkSteps = shrunk.steps;
        finding->shrinkPath = shrunk.path;
        finding->shrinkCutByBudget = shrunk.interrupted;
        finding->onlyInBand = !settings.inputs->mayBeATest(shrunk.input);
        // With no steps made, the message from the search stands; otherwise it comes from the run
        // on the shrunk input that stillFails recorded.
        if (shrunk.steps > 0) finding->message = judge.messageOf(shrunk.input);
    }
    report.totalSeconds = secondsSince(start);
    return report;
}

}  // namespace stress
