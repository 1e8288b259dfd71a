// The input validator as a judge runs it: our validator (validator/main.cpp, compiled beside
// this file and unchanged) on the judge's form of a test.
//
// Input: the test on standard input in the judge's text form, every line ending with LF.
// Our validator wants the package's form, every line ending with CR LF. Before main, the test
// is copied into an anonymous file (or, in a sandbox without files, a pipe, for up to 4096
// bytes) with every LF written as CR LF, and that becomes standard input; nothing else
// changes. So the judge's form of a valid test is accepted, and a
// CR that the judge's form should not hold stays a CR and is rejected.
// Output: our validator's own verdict line on standard output for an invalid test, in the
// judge's form (judge_form.h): our validator writes it to a file of the entry's own, which the
// entry hands on at the end (where no such file can be had, it goes out as it is).
// Arguments: none of ours; "--constraints_file PATH" asks for the bounds of n, B and T in a
// valid test (constraints_report.h): n within [1, 100000], B within [2, 1000] (our validator
// reads B within [1, 1000], but no T lies within [1, B - 1] for B = 1, so 2 is the least B of
// a valid test), T within [1, B - 1]. Our validator ignores arguments, so none changes it.
// Exit codes: 42 valid (our 0), 43 invalid (our 3); any other ending of our validator, a
// failure of the copy and a report that cannot be written exit with 1, and a signal stays a
// signal: the judge counts both as a judging error.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "export/judge_side/constraints_report.h"
#include "export/judge_side/descriptors.h"
#include "export/judge_side/judge_exit.h"
#include "export/judge_side/judge_form.h"
#include "export/judge_side/messages.h"
#include "task/limits.h"

namespace {

constexpr int ourValid = 0;
constexpr int ourInvalid = 3;
// What any pipe holds with no reader yet (POSIX guarantees 4096 bytes; Linux holds 65536).
constexpr std::size_t pipeHolds = 4096;

// Whether the judge's test holds a CR of its own, and where our verdict line goes in the end
// (-1: standard output is our validator's own).
bool judgeTestHoldsCr = false;
int verdictOutput = -1;

// The command line, kept at the start (glibc hands it to every start-up function), and the
// test's first bytes as the judge gave them: a valid test's values are all in its first line.
int commandArgumentCount = 0;
char** commandArguments = nullptr;
constexpr std::size_t firstLineHolds = 64;
std::string judgeTestStart;

void keepCommandLine(int argc, char** argv, char**) {
    commandArgumentCount = argc;
    commandArguments = argv;
}
__attribute__((section(".init_array"), used)) void (*keepCommandLineAtStart)(
    int, char**, char**) = keepCommandLine;

// The values of a test our validator accepted, against the bounds it checks.
bool reportConstraints(const char* path) {
    long long load = 0, largePrice = 0, smallPrice = 0;
    if (std::sscanf(judgeTestStart.c_str(), "%lld %lld %lld", &load, &largePrice, &smallPrice) !=
        3) {
        return false;
    }
    const judge_side::CheckedValue values[] = {
        {"n", load, task::minLoad, task::maxLoad},
        {"B", largePrice, task::minLargePrice, task::maxLargePrice},
        {"T", smallPrice, task::minSmallPrice, largePrice - 1},
    };
    return judge_side::writeConstraints(path, values, sizeof values / sizeof values[0]);
}

void handOnVerdict() {
    std::string verdict;
    if (verdictOutput < 0 || !judge_side::readWholeFile(STDOUT_FILENO, verdict)) return;
    verdict = judge_side::inJudgeForm(verdict, judgeTestHoldsCr);
    judge_side::writeAll(verdictOutput, verdict.data(), verdict.size());
}

int validatorStatus(int status, bool) {
    // Standard output carries no verdict for a judge, so a lost line changes nothing here.
    handOnVerdict();
    if (status == ourValid) {
        const char* report = judge_side::constraintsPath(commandArgumentCount, commandArguments);
        if (report != nullptr && !reportConstraints(report)) {
            std::fputs(judge_side::messages::cannotWriteConstraints, stderr);
            return judge_side::judgingError;
        }
        return judge_side::judgeAccepts;
    }
    if (status == ourInvalid) return judge_side::judgeRejects;
    return judge_side::judgingError;
}

bool writeAll(int descriptor, const std::string& bytes) {
    return judge_side::writeAll(descriptor, bytes.data(), bytes.size());
}

// Reads all of standard input, handing each block on with every LF written as CR LF.
template <typename Sink>
bool translateInput(Sink&& sink) {
    char block[1 << 16];
    std::string translated;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        translated.clear();
        for (ssize_t i = 0; i < got; ++i) {
            if (judgeTestStart.size() < firstLineHolds) judgeTestStart += block[i];
            if (block[i] == '\r') judgeTestHoldsCr = true;
            if (block[i] == '\n') translated += '\r';
            translated += block[i];
        }
        if (!sink(translated)) return false;
    }
}

bool becomeStandardInput(int descriptor) {
    if (::dup2(descriptor, STDIN_FILENO) < 0) return false;
    ::close(descriptor);
    return true;
}

bool translateStandardInput() {
    const int copy = judge_side::anonymousFile();
    if (copy >= 0) {
        return translateInput([copy](const std::string& bytes) { return writeAll(copy, bytes); }) &&
               ::lseek(copy, 0, SEEK_SET) == 0 && becomeStandardInput(copy);
    }
    // A sandbox without anonymous or temporary files: a pipe holds a test of the task whole.
    std::string whole;
    if (!translateInput([&whole](const std::string& bytes) {
            whole += bytes;
            return whole.size() <= pipeHolds;
        })) {
        return false;
    }
    int ends[2];
    if (::pipe(ends) != 0) return false;
    const bool written = writeAll(ends[1], whole);
    ::close(ends[1]);
    return written && becomeStandardInput(ends[0]);
}

// Runs during static initialisation, before main; our validator binds standard input only in
// main, so it reads the translated copy.
struct JudgeForm {
    JudgeForm() {
        if (!judge_side::mapExitStatus(validatorStatus)) {
            std::fputs(judge_side::messages::cannotMapExit, stderr);
            _exit(judge_side::judgingError);
        }
        if (!translateStandardInput()) {
            std::fputs(judge_side::messages::cannotTranslateInput, stderr);
            _exit(judge_side::judgingError);
        }
        // Our verdict line to a file of our own, handed on in the judge's form at the end.
        const int standIn = judge_side::anonymousFile();
        const int output = ::dup(STDOUT_FILENO);
        if (standIn >= 0 && output >= 0 && ::dup2(standIn, STDOUT_FILENO) >= 0) {
            verdictOutput = output;
        } else if (output >= 0) {
            ::close(output);
        }
        if (standIn >= 0) ::close(standIn);
    }
};

const JudgeForm judgeForm;

}  // namespace
