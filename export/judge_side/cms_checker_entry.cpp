// The checker as CMS runs it for a Batch task:
//   checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT
// INPUT is the test as the package holds it (CMS keeps the test's own bytes, CR LF included),
// CORRECT_OUTPUT the jury's answer, CONTESTANT_OUTPUT the file haul.out that the solution wrote.
//
// The judgement is our checker program's own: checker/checker.cpp and its libraries, put into
// one source file with this one (export/amalgamation.h) with its main renamed haulCheckerMain,
// and called as
//   checker INPUT CONTESTANT_OUTPUT CORRECT_OUTPUT
// Output: the score on standard output, "1.0" for our OK and "0.0" for our WA or PE; our
// verdict line ("OK ...", "WA ...", "PE ...", "FAIL ...") on standard error, which CMS shows as
// the message.
// Exit codes: 0 with a score; 1 for FAIL (the jury's fault), a wrong command line, or a verdict
// that could not be captured: CMS counts a non-zero exit as a failure of the checker itself.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "export/judge_side/descriptors.h"
#include "export/judge_side/judge_exit.h"
#include "export/judge_side/messages.h"

// Our checker's main, renamed in the one source file.
int haulCheckerMain(int argc, char* argv[]);

namespace {

constexpr int cmsArgumentCount = 4;
constexpr int cmsScored = 0;
constexpr int checkerFailed = 1;

// Our checker's exit codes.
constexpr int ourOk = 0;
constexpr int ourWrongAnswer = 1;
constexpr int ourPresentationError = 2;

const char* const fullScore = "1.0\n";
const char* const noScore = "0.0\n";

// Where the score goes: standard output as CMS gave it; our verdict line goes to a file of
// our own that stands in for standard output meanwhile.
int scoreOutput = -1;

int cmsStatus(int status, bool flushed) {
    std::string verdict;
    if (!flushed || !judge_side::readWholeFile(STDOUT_FILENO, verdict)) {
        std::fputs(judge_side::messages::cannotCaptureVerdict, stderr);
        return checkerFailed;
    }
    judge_side::writeAll(STDERR_FILENO, verdict.data(), verdict.size());
    const char* score = status == ourOk                                              ? fullScore
                        : status == ourWrongAnswer || status == ourPresentationError ? noScore
                                                                                     : nullptr;
    if (score == nullptr) return checkerFailed;
    return judge_side::writeAll(scoreOutput, score, std::string(score).size()) ? cmsScored
                                                                               : checkerFailed;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != cmsArgumentCount) {
        std::fputs(judge_side::messages::cmsCheckerUsage, stderr);
        return checkerFailed;
    }
    scoreOutput = ::dup(STDOUT_FILENO);
    const int standIn = judge_side::anonymousFile();
    if (scoreOutput < 0 || standIn < 0 || ::dup2(standIn, STDOUT_FILENO) < 0) {
        std::fputs(judge_side::messages::cannotCaptureVerdict, stderr);
        return checkerFailed;
    }
    ::close(standIn);
    if (!judge_side::mapExitStatus(cmsStatus)) {
        std::fputs(judge_side::messages::cannotMapCheckerExit, stderr);
        return checkerFailed;
    }
    std::string program = "checker";
    char* arguments[] = {program.data(), argv[1], argv[3], argv[2], nullptr};
    return haulCheckerMain(cmsArgumentCount, arguments);
}
