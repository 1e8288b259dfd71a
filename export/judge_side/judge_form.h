// Our validator and checker describe a test in the package's form, whose line ends are CR LF;
// the judge holds it with LF, and the entries hand our programs the CR LF form. A message about
// the test is put into the judge's form here: "the line end CR LF" is "the line end LF" there,
// and when the judge's test holds no CR at all, every CR our program met is one the entry wrote
// before an LF, so the byte "#13" it names (never the same text within a quoted token) is the
// judge's "#10". A message about anything else (the team's output) is left as it is.
#pragma once

#include <string>

namespace judge_side {

inline std::string inJudgeForm(std::string message, bool judgeTestHoldsCr) {
    struct Phrase {
        const char* ours;
        const char* judges;
        bool onlyWithoutCr;
    };
    static const Phrase phrases[] = {
        {"the line end CR LF", "the line end LF", false},
        // A byte named by its code, never the same text inside a quoted token.
        {"character #13,", "character #10,", true},
        {"the blank #13", "the blank #10", true},
    };
    for (const Phrase& phrase : phrases) {
        if (phrase.onlyWithoutCr && judgeTestHoldsCr) continue;
        const std::string ours = phrase.ours;
        for (std::size_t at = message.find(ours); at != std::string::npos;
             at = message.find(ours, at + 1)) {
            message.replace(at, ours.size(), phrase.judges);
        }
    }
    return message;
}

}  // namespace judge_side
