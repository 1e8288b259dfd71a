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
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

bool writeAll(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t wrote = ::write(descriptor, bytes, length);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
    return true;
}

int anonymousFile() {
#ifdef MFD_CLOEXEC
    const int memory = ::memfd_create("haul-verdict", 0);
    if (memory >= 0) return memory;
#endif
    std::FILE* temporary = std::tmpfile();
    return temporary != nullptr ? ::dup(fileno(temporary)) : -1;
}

// Our verdict line as our checker wrote it to the stand-in.
bool capturedVerdict(std::string& verdict) {
    struct stat status;
    if (::fstat(STDOUT_FILENO, &status) != 0) return false;
    verdict.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < verdict.size()) {
        const ssize_t got =
            ::pread(STDOUT_FILENO, &verdict[done], verdict.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

int cmsStatus(int status, bool flushed) {
    std::string verdict;
    if (!flushed || !capturedVerdict(verdict)) {
        std::fputs(judge_side::messages::cannotCaptureVerdict, stderr);
        return checkerFailed;
    }
    writeAll(STDERR_FILENO, verdict.data(), verdict.size());
    const char* score = status == ourOk                                              ? fullScore
                        : status == ourWrongAnswer || status == ourPresentationError ? noScore
                                                                                     : nullptr;
    if (score == nullptr) return checkerFailed;
    return writeAll(scoreOutput, score, std::string(score).size()) ? cmsScored : checkerFailed;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != cmsArgumentCount) {
        std::fputs(judge_side::messages::cmsCheckerUsage, stderr);
        return checkerFailed;
    }
    scoreOutput = ::dup(STDOUT_FILENO);
    const int standIn = anonymousFile();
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
