// The output validator as a judge runs it:
//   run INPUT ANSWER FEEDBACK_DIR [ARGUMENTS...] < TEAM_OUTPUT
// INPUT is the test (the judge's LF form), ANSWER the jury's answer, FEEDBACK_DIR an existing
// directory (a final "/" or none); further arguments are ignored. The team's output is read
// from standard input itself, so no /dev/stdin is needed, and no path depends on the working
// directory.
//
// The judgement is our checker program's own: checker/checker.cpp and its libraries, put into
// one source file with this one (export/amalgamation.h) with its main renamed haulCheckerMain,
// and called as
//   checker INPUT OUTPUT ANSWER
// with two names of our own for INPUT and OUTPUT. In that file every fopen of our sources is
// haulCheckerFopen below, which opens those two names as the test put back into our form
// (every LF as CR LF, as the package's tests are) and as standard input; every other name is
// opened as it is.
// Output: our checker's verdict line ("OK ...", "WA ...", "PE ...", "FAIL ...") in
// FEEDBACK_DIR/judgemessage.txt, our word kept; a line about the test in the judge's form
// (judge_form.h).
// Exit codes: 42 OK; 43 WA or PE (a judge has no verdict of its own for a wrong format); 1 for
// FAIL (the jury's fault), a wrong command line, or a judgemessage.txt that cannot be written:
// a judge counts that as a judging error, as it does a signal.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "checker/messages.h"
#include "export/judge_side/judge_exit.h"
#include "export/judge_side/judge_form.h"
#include "export/judge_side/messages.h"

// Our checker's main, renamed in the one source file.
int haulCheckerMain(int argc, char* argv[]);

// What our sources' fopen calls are in the one source file.
std::FILE* haulCheckerFopen(const char* path, const char* mode);

namespace {

constexpr int leastArgumentCount = 4;

// Our checker's exit codes.
constexpr int ourOk = 0;
constexpr int ourWrongAnswer = 1;
constexpr int ourPresentationError = 2;

// Names no file of a judge has: they start with a control character.
const std::string testName = "\x01haul-test";
const std::string teamOutputName = "\x01haul-team-output";

std::string testInOurForm;
bool judgeTestHoldsCr = false;

std::string messagePath;  // FEEDBACK_DIR/judgemessage.txt

// A verdict line about the test (a jury failure names it "(input)") in the judge's form.
bool describeTestInJudgeForm() {
    std::string message;
    std::FILE* written = std::fopen(messagePath.c_str(), "rb");
    if (written == nullptr) return false;
    for (int c; (c = std::getc(written)) != EOF;) message += static_cast<char>(c);
    const bool complete = !std::ferror(written);
    std::fclose(written);
    if (!complete) return false;
    const std::string aboutTest = " (" + std::string(checker::inputStreamName) + ")\n";
    if (message.size() < aboutTest.size() ||
        message.compare(message.size() - aboutTest.size(), aboutTest.size(), aboutTest) != 0) {
        return true;
    }
    message = judge_side::inJudgeForm(message, judgeTestHoldsCr);
    std::FILE* rewritten = std::fopen(messagePath.c_str(), "wb");
    if (rewritten == nullptr) return false;
    const bool whole = std::fwrite(message.data(), 1, message.size(), rewritten) == message.size();
    return std::fclose(rewritten) == 0 && whole;
}

int checkerStatus(int status, bool flushed) {
    // Without its message a verdict is not what the judge must show: a judging error.
    if (!flushed || !describeTestInJudgeForm()) return judge_side::judgingError;
    if (status == ourOk) return judge_side::judgeAccepts;
    if (status == ourWrongAnswer || status == ourPresentationError) {
        return judge_side::judgeRejects;
    }
    return judge_side::judgingError;
}

// The judge's test with every LF written as CR LF again; false when it cannot be read.
bool readTest(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    for (int c; (c = std::getc(file)) != EOF;) {
        if (c == '\r') judgeTestHoldsCr = true;
        if (c == '\n') testInOurForm += '\r';
        testInOurForm += static_cast<char>(c);
    }
    const bool complete = !std::ferror(file);
    std::fclose(file);
    return complete;
}

// A stream over bytes in memory: the reading library reads it through fread, as it does any
// stream without a descriptor. An empty one is a pipe with nothing in it.
std::FILE* openBytes(const std::string& bytes) {
    if (!bytes.empty()) {
        return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    }
    int ends[2];
    if (::pipe(ends) != 0) return nullptr;
    ::close(ends[1]);
    return fdopen(ends[0], "rb");
}

std::string judgeMessagePath(const std::string& feedbackDirectory) {
    const bool endsWithSlash = feedbackDirectory.back() == '/';
    return feedbackDirectory + (endsWithSlash ? "" : "/") + "judgemessage.txt";
}

}  // namespace

std::FILE* haulCheckerFopen(const char* path, const char* mode) {
    if (path != nullptr && path == testName) return openBytes(testInOurForm);
    if (path != nullptr && path == teamOutputName) {
        const int copy = ::dup(STDIN_FILENO);
        return copy >= 0 ? fdopen(copy, "rb") : nullptr;
    }
    return std::fopen(path, mode);
}

int main(int argc, char* argv[]) {
    if (argc < leastArgumentCount || argv[3][0] == '\0') {
        std::fputs(judge_side::messages::outputValidatorUsage, stderr);
        return judge_side::judgingError;
    }
    messagePath = judgeMessagePath(argv[3]);
    if (std::freopen(messagePath.c_str(), "w", stdout) == nullptr) {
        std::fprintf(stderr, "%s%s\n", judge_side::messages::cannotWriteJudgeMessage,
                     messagePath.c_str());
        return judge_side::judgingError;
    }
    if (!judge_side::mapExitStatus(checkerStatus)) {
        std::fputs(judge_side::messages::cannotMapCheckerExit, stderr);
        return judge_side::judgingError;
    }
    // A test that cannot be read keeps its own name, so that our checker reports it as such.
    std::string input = readTest(argv[1]) ? testName : std::string(argv[1]);
    std::string program = "checker";
    std::string output = teamOutputName;
    char* arguments[] = {program.data(), input.data(), output.data(), argv[2], nullptr};
    return haulCheckerMain(leastArgumentCount, arguments);
}
