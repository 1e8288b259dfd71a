// Every text of the task's rules: about the loads of a test set, and about its bytes, its jury
// answers and the statement's samples.
#pragma once

#include <cstddef>
#include <string>

#include "package/messages.h"

namespace load_rules::messages {

inline std::string noTestReaches(const std::string& cell) { return "no test with " + cell; }

// The load is named by its values, not by a test number: a caller may leave out the tests that
// are no valid test at all.
inline std::string loadInBand(long long n, long long b, long long t) {
    return "a test holds \"" + std::to_string(n) + " " + std::to_string(b) + " " +
           std::to_string(t) +
           "\", with n between 10000 and 90000, where the time of a search over both counts "
           "depends on the machine";
}

}  // namespace load_rules::messages

namespace task::messages {

using package::messages::quoted;

inline std::string testNotStrictlyValid(const std::string& test, const std::string& plan) {
    return "test " + test + " (" + plan +
           "): not exactly \"n B T\" CR LF within the limits, and nothing else";
}
inline std::string juryAnswerWrong(const std::string& test, const std::string& plan,
                                   const std::string& fault) {
    return "test " + test + " (" + plan + "): the jury answer " + fault;
}
inline std::string answerNotTwoCounts(const std::string& answer) {
    std::string shown = answer.size() > 40 ? answer.substr(0, 40) + "..." : answer;
    return quoted(shown) + " is not one line \"large small\" of two counts";
}
inline std::string answerDoesNotCover(const std::string& answer, long long load) {
    return quoted(answer) + " does not cover the load " + std::to_string(load);
}
inline std::string answerNotCheapest(const std::string& answer, long long price, long long least) {
    return quoted(answer) + " costs " + std::to_string(price) + ", but the least price is " +
           std::to_string(least);
}
inline std::string samplesUnreadable(const std::string& statement, std::size_t blocks,
                                     std::size_t tests) {
    return statement +
           ": expected under \"## Samples\" an input and an output block for each "
           "sample, as many samples as first tests; found " +
           std::to_string(blocks) + " blocks for " + std::to_string(tests) + " tests";
}
// `what`: "input" or "output".
inline std::string sampleIsNotTheTest(const std::string& statement, std::size_t sample,
                                      const std::string& test, const std::string& plan,
                                      const std::string& what) {
    return "test " + test + " (" + plan + ") is not sample " + std::to_string(sample) + " of " +
           statement + ": the " + what + " differs";
}
inline std::string loadRuleBroken(const std::string& rule) { return "test set: " + rule; }
inline std::string unknownTaskRules(const std::string& file, int line, const std::string& name,
                                    const std::string& known) {
    return package::messages::at(file, line) + "task_rules: no rules are named " + quoted(name) +
           " (known: " + known + ")";
}

}  // namespace task::messages
