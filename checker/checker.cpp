// checker INPUT OUTPUT ANSWER
//
// Judges one contestant output of the task: INPUT is the test (n, B, T), OUTPUT the contestant's
// answer line, ANSWER the jury's. Writes one verdict line on standard output and exits with its
// code: 0 "OK" (a covering pair at the least price, the jury's pair or another one), 1 "WA"
// (a negative count, the load not covered, a dearer pair), 2 "PE" (the output is no pair of two
// 32-bit integers with only blanks around them, or cannot be opened), 3 "FAIL" (the fault lies with
// the jury: INPUT or ANSWER missing or malformed, an answer that does not cover the load, or one
// dearer than the contestant's pair). A wrong command line gets one line on standard error and 3.
#include <cstdint>
#include <cstdio>

#include "checker/answer_line.h"
#include "checker/messages.h"
#include "checker/pair_judge.h"
#include "reader/in_stream.h"

namespace {

// A wrong command line is the jury's own fault, so it exits as a failure does.
constexpr int usageExitCode = static_cast<int>(Outcome::Fail);
constexpr int expectedArgumentCount = 4;

// The task's limits on a test: 1 <= n <= 100000, 1 <= T < B <= 1000.
constexpr int32_t leastUnits = 1;
constexpr int32_t mostUnits = 100000;
constexpr int32_t leastPrice = 1;
constexpr int32_t mostLargePrice = 1000;

checker::Load readLoad(InStream& stream) {
    checker::Load load;
    load.units = stream.readInt(leastUnits, mostUnits, "n");
    load.largePrice = stream.readInt(leastPrice, mostLargePrice, "B");
    load.smallPrice = stream.readInt(leastPrice, load.largePrice - 1, "T");
    return load;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != expectedArgumentCount) {
        std::fprintf(stderr, "%s\n", checker::usageText);
        return usageExitCode;
    }
    const char* inputPath = argv[1];
    const char* outputPath = argv[2];
    const char* answerPath = argv[3];

    // The jury's files first, so that a fault of theirs is never blamed on the contestant.
    inputStream.attachFile(inputPath, StreamMode::Input, checker::inputStreamName);
    const checker::Load load = readLoad(inputStream);

    answerStream.attachFile(answerPath, StreamMode::Answer, checker::answerStreamName);
    const checker::Pair jury = checker::readAnswerLine(answerStream);
    if (auto fault = checker::juryPairFault(load, jury)) {
        answerStream.finish(Outcome::WrongAnswer, *fault);
    }

    outputStream.attachFile(outputPath, StreamMode::Output, checker::outputStreamName);
    const checker::Pair contestant = checker::readAnswerLine(outputStream);

    const checker::Decision decision = checker::judgePair(load, jury, contestant);
    switch (decision.judgement) {
        case checker::Judgement::Accepted:
            outputStream.finish(Outcome::Ok, decision.message);
        case checker::Judgement::WrongAnswer:
            outputStream.finish(Outcome::WrongAnswer, decision.message);
        case checker::Judgement::JuryFault:
            answerStream.finish(Outcome::WrongAnswer, decision.message);
    }
    return usageExitCode;  // not reached: finish ends the run
}
