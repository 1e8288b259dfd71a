// The verdict: one line on standard output, then the end of the process.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "reader/console_colour.h"
#include "reader/in_stream.h"
#include "reader/messages.h"

namespace {

struct OutcomeStyle {
    const char* word;
    int colour;
};

// An outcome outside the four known codes is reported as Fail.
Outcome knownOutcome(Outcome outcome) {
    switch (outcome) {
        case Outcome::Ok:
        case Outcome::WrongAnswer:
        case Outcome::PresentationError:
        case Outcome::Fail:
            return outcome;
    }
    return Outcome::Fail;
}

OutcomeStyle styleOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Ok:
            return {messages::kWordOk, kLightGreen};
        case Outcome::WrongAnswer:
            return {messages::kWordWrongAnswer, kLightRed};
        case Outcome::PresentationError:
            return {messages::kWordPresentationError, kYellow};
        case Outcome::Fail:
            break;
    }
    return {messages::kWordFail, kLightRed};
}

void closeHandle(const InStream& stream) {
    if (stream.handle != nullptr) std::fclose(stream.handle);
}

RunEndHandler runEndHandler = nullptr;

}  // namespace

void setRunEndHandler(RunEndHandler handler) { runEndHandler = handler; }

void InStream::finish(Outcome outcome, std::string&& message) {
    finishParts(outcome, std::move(message), std::string_view(), std::string());
}

void InStream::finishParts(Outcome outcome, std::string&& head, std::string_view body,
                           std::string&& tail) {
    const VerdictStart start = beginVerdict(outcome, head);
    writeVerdictPart(body);
    endVerdict(start, tail);
}

InStream::VerdictStart InStream::beginVerdict(Outcome outcome, std::string_view head) {
    VerdictStart start{knownOutcome(outcome), std::string()};
    // Only a contestant's output can be wrong; a deviation anywhere else is the jury's failure,
    // and the stream's name tells where it was found.
    if (role != StreamMode::Output && start.outcome != Outcome::Fail) {
        start.outcome = Outcome::Fail;
        start.nameSuffix.append(messages::kStreamNameOpen)
            .append(streamName)
            .append(messages::kStreamNameClose);
    }
#ifdef SIGPIPE
    // A reader that has gone away must not change the exit code: a failed write is ignored.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const OutcomeStyle style = styleOf(start.outcome);
    writeColoured(style.colour, style.word);
    // The message in the normal colour, as one text written in parts.
    setConsoleColour(kNormalColour);
    writeText(head);
    return start;
}

void InStream::writeVerdictPart(std::string_view part) { writeText(part); }

void InStream::endVerdict(const VerdictStart& start, std::string_view tail) {
    writeText(tail);
    writeText(start.nameSuffix);
    endText();
    setConsoleColour(kNormalColour);
    std::putchar('\n');
    closeHandle(inputStream);
    closeHandle(outputStream);
    closeHandle(answerStream);
    setConsoleColour(kNormalColour);
    if (runEndHandler != nullptr) runEndHandler(static_cast<int>(start.outcome));
    std::exit(static_cast<int>(start.outcome));
}

void InStream::finish(Outcome outcome, const std::string& message) {
    finish(outcome, std::string(message));
}

void InStream::finish(Outcome outcome, const char* message) {
    finish(outcome, std::string(message != nullptr ? message : ""));
}
