// Formatting the text report.
#include "runner/text_report.h"

#include <algorithm>
#include <map>

#include "package/messages.h"
#include "runner/conformance.h"
#include "runner/messages.h"
#include "runner/store_messages.h"

// The texts only the text report writes.
namespace runner::messages {
namespace {

// Before the one line of a solution that breaks its declaration.
const char* breaksPrefix() { return "not as declared: "; }
const char* stoppedAtCpuLimit() { return ", stopped at the CPU limit"; }
const char* stoppedAtWallLimit() { return ", stopped at the real-time limit"; }
const char* legendPrefix() { return "marks: "; }
const char* legendNotRun() { return "-=not run"; }
const char* legendReversed() { return "; reversed: a verdict not permitted"; }
std::string runMismatchesNotShown(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " mismatch" : " mismatches") +
           " of single runs not shown: --verbose lists them, as report.json and report.html do";
}

}  // namespace
}  // namespace runner::messages

namespace runner {
namespace {

constexpr std::size_t testsPerGroup = 10;
// The width the matrix keeps to, names included, unless one name alone leaves no room.
constexpr std::size_t matrixColumns = 100;

const char* const reverseVideo = "\033[7m";
// Clears colour and reverse video together, so one reset ends a mark that has both.
const char* const resetColour = "\033[0m";
const char* const green = "\033[32m";
const char* const red = "\033[1;31m";

// At least one space always follows the text, so neighbouring columns never touch: "AC" at width 4
// gets two spaces, and a text of four or more gets one.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Two more than the longest name, and never under 10: haul_greedy, with 11 letters, gives 13.
std::size_t nameWidth(const PackageReport& report) {
    std::size_t width = 8;
    for (const SolutionResult& solution : report.solutions)
        width = std::max(width, solution.declaration.name.size());
    return width + 2;
}

// The escape bytes count in a string's size, so any padding has to be done before painting.
std::string painted(const std::string& text, const char* colour, bool enabled) {
    return enabled ? colour + text + resetColour : text;
}

std::string timeText(double seconds, double timeLimit) {
    return messages::fixed(seconds, 3) + " s (" + messages::share(seconds, timeLimit) + " TL)";
}

// The slowest run's time; a run the runner stopped says at which limit, since its time is then
// the limit's rather than the program's (the real time, for a run stopped at the wall clock).
std::string slowestText(const RunRecord* run, const PackageReport& report) {
    const double timeLimit = report.limits.timeLimitSeconds;
    if (!run) return timeText(0, timeLimit);
    std::string text = messages::fixed(run->timeSeconds, 3) + " s (" +
                       messages::share(run->timeSeconds, timeLimit) + " TL";
    if (run->stoppedAtLimit) {
        // A run stopped at the CPU limit is timed by its CPU time; one stopped at the wall clock
        // by its real time.
        const bool atWallLimit = run->timeSeconds != run->cpuSeconds;
        text += atWallLimit ? messages::stoppedAtWallLimit() : messages::stoppedAtCpuLimit();
    }
    return text + ")";
}

std::string notableText(const std::optional<NotableRun>& run, double timeLimit) {
    if (!run) return messages::none();
    return messages::share(run->timeSeconds, timeLimit) + " TL (" + run->solution + ", test " +
           run->test + ")";
}

// Messages quote what programs wrote; control bytes among them must not reach a terminal.
std::string printable(const std::string& text) {
    static const char* const hexDigits = "0123456789abcdef";
    std::string result;
    // As unsigned char, bytes from 0x80 up are not negative, so they miss the control range and
    // pass unchanged, which keeps UTF-8 text whole.
    for (unsigned char c : text) {
        if (c == '\n') {
            result += "\\n";
        } else if (c == '\r') {
            result += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            // The escape byte 0x1b comes out as \x1b: its high four bits give 1 and its low four
            // give b.
            result += "\\x";
            result += hexDigits[c >> 4];
            result += hexDigits[c & 15];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

// Whether the test follows the one before it by number: a group's label "A-B" stands for every
// test from A to B, so a partial run's gap starts a new group.
bool follows(const TestCase& before, const TestCase& test) {
    // Nine digits fit a long even where it has 32 bits. Any other id becomes -2, which is neither
    // a valid start nor the successor of one, so such a test always opens its own group.
    auto number = [](const std::string& id) {
        return !id.empty() && id.size() <= 9 &&
                       id.find_first_not_of("0123456789") == std::string::npos
                   ? std::stol(id)
                   : -2;
    };
    return number(before.id) >= 0 && number(test.id) == number(before.id) + 1;
}

}  // namespace

std::string formatMatrix(const PackageReport& report, bool colour) {
    // The index of each group's first test: at most ten tests a group, numbered without gaps.
    std::vector<std::size_t> groupStarts;
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        if (groupStarts.empty() || i - groupStarts.back() == testsPerGroup ||
            !follows(report.tests[i - 1], report.tests[i]))
            groupStarts.push_back(i);
    }
    const std::size_t width = nameWidth(report);
    // As many groups a band as fit the screen beside the names; each band has its own header.
    const std::size_t groupsPerBand = std::max<std::size_t>(
        1, (matrixColumns - std::min(width, matrixColumns)) / (testsPerGroup + 1));
    auto groupEnd = [&](std::size_t group) {
        return group + 1 == groupStarts.size() ? report.tests.size() : groupStarts[group + 1];
    };
    std::string text;
    for (std::size_t band = 0; band < groupStarts.size(); band += groupsPerBand) {
        const std::size_t bandEnd = std::min(groupStarts.size(), band + groupsPerBand);
        text += std::string(width, ' ');
        for (std::size_t group = band; group < bandEnd; ++group) {
            const std::size_t first = groupStarts[group];
            const std::size_t last = groupEnd(group) - 1;
            std::string label = report.tests[first].id;
            if (last > first) label += "-" + report.tests[last].id;
            const bool lastInBand = group + 1 == bandEnd;
            text += lastInBand ? label : padded(label, std::max(testsPerGroup, last - first + 1));
            if (!lastInBand) text += ' ';
        }
        text += '\n';
        for (const SolutionResult& solution : report.solutions) {
            text += padded(solution.declaration.name, width);
            for (std::size_t group = band; group < bandEnd; ++group) {
                // A short group before a gap keeps the columns under their labels.
                if (group > band) {
                    const std::size_t marks = groupEnd(group - 1) - groupStarts[group - 1];
                    text += std::string(testsPerGroup - std::min(marks, testsPerGroup) + 1, ' ');
                }
                for (std::size_t i = groupStarts[group]; i < groupEnd(group); ++i) {
                    if (i >= solution.runs.size()) {
                        text += '-';
                        continue;
                    }
                    const Verdict verdict = solution.runs[i].verdict;
                    std::string mark(1, verdictMark(verdict));
                    if (colour) {
                        const bool permitted = solution.declaration.permitted.count(verdict) > 0;
                        mark = std::string(package::spellingOf(verdict).colour) +
                               (permitted ? "" : reverseVideo) + mark + resetColour;
                    }
                    text += mark;
                }
            }
            text += '\n';
        }
    }
    if (groupStarts.empty()) {
        // No test run: one band of none, its header empty and a row per solution.
        text = std::string(width, ' ') + "\n";
        for (const SolutionResult& solution : report.solutions)
            text += padded(solution.declaration.name, width) + "\n";
    }
    return text;
}

std::string matrixLegend(bool colour) {
    std::string text = messages::legendPrefix();
    for (Verdict verdict : allVerdicts)
        text += std::string(1, verdictMark(verdict)) + "=" + verdictCode(verdict) + " ";
    text += messages::legendNotRun();
    if (colour) text += messages::legendReversed();
    return text;
}

std::string formatTextReport(const PackageReport& report, bool colour, bool verbose) {
    double timeLimit = report.limits.timeLimitSeconds;
    int validatorTests = 0, checkerTests = 0, validTests = 0;
    for (const SelfTestResult& selfTest : report.selfTests) {
        if (selfTest.kind == SelfTestKind::Validator) ++validatorTests;
        if (selfTest.kind == SelfTestKind::Checker) ++checkerTests;
        if (selfTest.kind == SelfTestKind::Test && selfTest.passed) ++validTests;
    }
    std::string text = messages::selfTestSummary(validatorTests, checkerTests, validTests,
                                                 static_cast<int>(report.tests.size())) +
                       "\n";
    if (report.accounting == isolation::Accounting::NotIsolated)
        text += messages::notIsolated() + "\n";
    if (report.accounting == isolation::Accounting::ProcessLimit)
        text += messages::noControlGroups() + "\n";
    for (const std::string& note : report.notes) text += messages::notePrefix() + note + "\n";
    if (report.reusedRuns() + report.reusedJuryRuns > 0) {
        text += messages::reusedSummary(report.reusedRuns(), report.runCount(),
                                        report.reusedJuryRuns, report.juryRuns) +
                "\n";
    }
    text += formatMatrix(report, colour);
    text += matrixLegend(colour) + "\n";

    std::size_t width = nameWidth(report);
    for (const SolutionResult& solution : report.solutions) {
        std::map<Verdict, int> counts;
        const RunRecord* slowest = nullptr;
        for (const RunRecord& run : solution.runs) {
            ++counts[run.verdict];
            if (!slowest || run.timeSeconds > slowest->timeSeconds) slowest = &run;
        }
        std::string countText;
        for (const auto& [verdict, count] : counts) {
            countText +=
                (countText.empty() ? "" : " ") + verdictCode(verdict) + " " + std::to_string(count);
        }
        if (!solution.programFound) countText = "-";
        text += padded(solution.declaration.name, width) + padded(countText, 24) + "slowest " +
                padded(slowestText(slowest, report), 20) +
                (solution.matched ? painted(messages::asDeclared(), green, colour)
                                  : painted(messages::notAsDeclared(), red, colour)) +
                "\n";
    }
    for (const SolutionResult& solution : report.solutions) {
        if (solution.compileError)
            text += package::messages::doesNotCompile(solution.declaration.name,
                                                      printable(*solution.compileError)) +
                    "\n";
    }
    // Every mismatch in the report's order, but those of the solutions folded into a line per
    // solution that breaks its declaration, and listed only on request.
    const std::size_t solutionsFrom =
        std::min(packageMismatchCount(report), report.mismatches.size());
    const std::size_t solutionsTo =
        std::min(solutionsFrom + solutionMismatchCount(report), report.mismatches.size());
    auto mismatchLine = [&](const std::string& mismatch) {
        return painted(messages::mismatchPrefix(), red, colour) + printable(mismatch) + "\n";
    };
    for (std::size_t i = 0; i < solutionsFrom; ++i) text += mismatchLine(report.mismatches[i]);
    for (const std::string& line : declarationBreaks(report))
        text += painted(messages::breaksPrefix(), red, colour) + printable(line) + "\n";
    if (verbose) {
        for (std::size_t i = solutionsFrom; i < solutionsTo; ++i)
            text += mismatchLine(report.mismatches[i]);
    } else if (solutionsFrom < solutionsTo) {
        text += messages::runMismatchesNotShown(solutionsTo - solutionsFrom) + "\n";
    }
    for (std::size_t i = solutionsTo; i < report.mismatches.size(); ++i)
        text += mismatchLine(report.mismatches[i]);
    text += messages::timing(notableText(report.slowestAccepted, timeLimit),
                             notableText(report.fastestTimeLimit, timeLimit)) +
            "\n";
    int mismatches = static_cast<int>(report.mismatches.size());
    std::string closing =
        report.partial   ? messages::partialRun(report.solutions.size(), report.declaredSolutions,
                                                report.tests.size(), report.testsInSet, mismatches)
        : report.sound() ? messages::packageSound(static_cast<int>(report.solutions.size()),
                                                  static_cast<int>(report.tests.size()))
                         : messages::packageNotSound(mismatches);
    text += painted(closing, report.asDeclared() ? green : red, colour) + "\n";
    return text;
}

}  // namespace runner
