// The output validator as a judge runs it:
//   run INPUT ANSWER FEEDBACK_DIR [ARGUMENTS...] < TEAM_OUTPUT
// INPUT is the test (the judge's LF form), ANSWER the jury's answer, FEEDBACK_DIR an existing
// directory (a final "/" or none); further arguments are ignored. The team's output is read
// from standard input itself, so no /dev/stdin is needed, and no path depends on the working
// directory.
//
// The judgement is our checker's, from its own sources compiled beside this file (the checker
// library and the reading library, unchanged), in our checker's order: the jury's files first.
// Output: our checker's verdict line ("OK ...", "WA ...", "PE ...", "FAIL ...") in
// FEEDBACK_DIR/judgemessage.txt, our word kept.
// Exit codes: 42 OK; 43 WA or PE (a judge has no verdict of its own for a wrong format); 1 for
// FAIL (the jury's fault), a wrong command line, or a judgemessage.txt that cannot be written:
// a judge counts that as a judging error, as it does a signal.
#include <cstdint>
#include <cstdio>
#include <string>

#include "checker/answer_line.h"
#include "checker/messages.h"
#include "checker/pair_judge.h"
#include "export/judge_side/judge_exit.h"
#include "export/judge_side/messages.h"
#include "reader/in_stream.h"

namespace {

constexpr int leastArgumentCount = 4;

// The task's limits on a test, as our checker reads it: 1 <= n <= 100000, 1 <= T < B <= 1000.
constexpr std::int32_t leastUnits = 1;
constexpr std::int32_t mostUnits = 100000;
constexpr std::int32_t leastPrice = 1;
constexpr std::int32_t mostLargePrice = 1000;

int checkerStatus(int status, bool flushed) {
    // Without its message a verdict is not what the judge must show: a judging error.
    if (!flushed) return judge_side::judgingError;
    switch (static_cast<Outcome>(status)) {
        case Outcome::Ok:
            return judge_side::judgeAccepts;
        case Outcome::WrongAnswer:
        case Outcome::PresentationError:
            return judge_side::judgeRejects;
        case Outcome::Fail:
            break;
    }
    return judge_side::judgingError;
}

checker::Load readLoad(InStream& stream) {
    checker::Load load;
    load.units = stream.readInt(leastUnits, mostUnits, "n");
    load.largePrice = stream.readInt(leastPrice, mostLargePrice, "B");
    load.smallPrice = stream.readInt(leastPrice, load.largePrice - 1, "T");
    return load;
}

std::string judgeMessagePath(const std::string& feedbackDirectory) {
    const bool endsWithSlash = feedbackDirectory.back() == '/';
    return feedbackDirectory + (endsWithSlash ? "" : "/") + "judgemessage.txt";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < leastArgumentCount || argv[3][0] == '\0') {
        std::fputs(judge_side::messages::outputValidatorUsage, stderr);
        return judge_side::judgingError;
    }
    const std::string messagePath = judgeMessagePath(argv[3]);
    if (std::freopen(messagePath.c_str(), "w", stdout) == nullptr) {
        std::fprintf(stderr, "%s%s\n", judge_side::messages::cannotWriteJudgeMessage,
                     messagePath.c_str());
        return judge_side::judgingError;
    }
    if (!judge_side::mapExitStatus(checkerStatus)) {
        std::fputs(judge_side::messages::cannotMapCheckerExit, stderr);
        return judge_side::judgingError;
    }

    inputStream.attachFile(argv[1], StreamMode::Input, checker::inputStreamName);
    const checker::Load load = readLoad(inputStream);

    answerStream.attachFile(argv[2], StreamMode::Answer, checker::answerStreamName);
    const checker::Pair jury = checker::readAnswerLine(answerStream);
    if (auto fault = checker::juryPairFault(load, jury)) {
        answerStream.finish(Outcome::WrongAnswer, *fault);
    }

    outputStream.attach(stdin, StreamMode::Output);
    outputStream.streamName = checker::outputStreamName;
    const checker::Pair team = checker::readAnswerLine(outputStream);

    const checker::Decision decision = checker::judgePair(load, jury, team);
    switch (decision.judgement) {
        case checker::Judgement::Accepted:
            outputStream.finish(Outcome::Ok, decision.message);
        case checker::Judgement::WrongAnswer:
            outputStream.finish(Outcome::WrongAnswer, decision.message);
        case checker::Judgement::JuryFault:
            answerStream.finish(Outcome::WrongAnswer, decision.message);
    }
    return static_cast<int>(Outcome::Fail);  // not reached: finish ends the run
}
