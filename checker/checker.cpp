// checker INPUT OUTPUT ANSWER
// checker --help
//
// Judges one contestant output of the task: INPUT is the test, which must be exactly one test
// (n, B, T with single spaces, CR LF, nothing after it), OUTPUT the contestant's answer line,
// ANSWER the jury's, which must be a cheapest covering pair: the checker computes the least
// price itself. Writes one verdict line on standard output and exits with its code: 0 "OK" (a
// covering pair at the least price, the jury's pair or another one), 1 "WA" (a negative count,
// the load not covered, a dearer pair), 2 "PE" (the output is no pair of two 32-bit integers
// with only blanks around them, or cannot be opened), 3 "FAIL" (the fault lies with the jury:
// INPUT or ANSWER missing or malformed, an answer that is no cheapest covering pair). `--help`
// prints the usage on standard output and exits with 0; a wrong command line gets one line
// "checker: <what is wrong>" and the usage on standard error, and 3.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "checker/answer_line.h"
#include "checker/messages.h"
#include "checker/pair_judge.h"
#include "checker/case_input.h"
#include "reader/in_stream.h"

namespace {

constexpr int helpExitCode = static_cast<int>(Outcome::Ok);
// A wrong command line is the jury's own fault, so it exits as a failure does.
constexpr int usageExitCode = static_cast<int>(Outcome::Fail);
constexpr int expectedArgumentCount = 4;

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], checker::helpOption) == 0) {
        std::fputs(checker::helpText, stdout);
        return std::fflush(stdout) == 0 ? helpExitCode : usageExitCode;
    }
    if (argc != expectedArgumentCount) {
        std::fprintf(stderr, "%s%s\n%s\n", checker::programPrefix,
                     checker::wrongArgumentCountMessage(argc > 0 ? argc - 1 : 0).c_str(),
                     checker::usageText);
        return usageExitCode;
    }
    const char* inputPath = argv[1];
    const char* outputPath = argv[2];
    const char* answerPath = argv[3];

    // The jury's files first, so that a fault of theirs is never blamed on the contestant.
    inputStream.attachFile(inputPath, StreamMode::Input, checker::inputStreamName);
    const checker::Load load = checker::readTestInput(inputStream);
    const int64_t leastPrice = checker::leastPriceOf(load);

    answerStream.attachFile(answerPath, StreamMode::Answer, checker::answerStreamName);
    const checker::Pair jury = checker::readAnswerLine(answerStream);
    if (auto fault = checker::answerFault(load, leastPrice, jury)) {
        answerStream.finish(Outcome::WrongAnswer, *fault);
    }

    outputStream.attachFile(outputPath, StreamMode::Output, checker::outputStreamName);
    const checker::Pair contestant = checker::readAnswerLine(outputStream);

    const checker::Decision decision = checker::judgePair(load, leastPrice, contestant);
    outputStream.finish(
        decision.judgement == checker::Judgement::Accepted ? Outcome::Ok : Outcome::WrongAnswer,
        decision.message);
}
