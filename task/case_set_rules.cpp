// The task's rules about a test set's bytes, its jury answers and the statement's samples.
#include "task/case_set_rules.h"

#include <algorithm>

#include "package/file_bytes.h"
#include "task/limits.h"
#include "task/messages.h"
#include "task/statement_samples.h"

namespace task {
namespace {

using package::RuleBreak;
using package::TestCase;

using package::readWholeFile;

// Gives one part more than there are separators and keeps empty parts, so "5  10 5" yields four
// parts, one of them empty. The callers reject stray spaces through this; dropping empty parts
// would let them pass.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Digits, the first not 0, at most `digits` of them: every value the task allows, no other.
bool isPositiveDecimal(const std::string& text, std::size_t digits) {
    // The length bound comes before any conversion, so std::stoll in the callers cannot overflow.
    // Refusing a first 0 rules out zero itself as well as padded numbers such as 05.
    if (text.empty() || text.size() > digits || text[0] == '0') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count of carriers: digits without a leading zero unless it is 0. Fifteen digits keep the
// price within 64 bits for any price of the task.
bool isCanonicalCount(const std::string& text) {
    return text == "0" || isPositiveDecimal(text, 15);
}

}  // namespace

std::optional<load_rules::Load> loadOf(const std::string& bytes) {
    // The size is tested first because bytes.size() - 2 would wrap around on a shorter text.
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) return std::nullopt;
    const std::vector<std::string> numbers = splitOn(bytes.substr(0, bytes.size() - 2), ' ');
    if (numbers.size() != 3) return std::nullopt;
    for (const std::string& number : numbers) {
        // Six digits are enough for 100000. Since zero is refused here too, the check after the
        // conversion needs only upper bounds.
        if (!isPositiveDecimal(number, 6)) return std::nullopt;
    }
    load_rules::Load load{std::stoll(numbers[0]), std::stoll(numbers[1]), std::stoll(numbers[2])};
    // T needs no cap of its own, as it stays below B. B = 1 fails as well, since T is at least 1.
    if (load.n > maxLoad || load.b > maxLargePrice || load.t >= load.b) return std::nullopt;
    return load;
}

bool holdsOnlyAValidTest(const std::string& bytes) { return loadOf(bytes).has_value(); }

std::optional<std::string> answerFault(const load_rules::Load& load, const std::string& answer) {
    // A missing LF leaves the line empty, which the test below rejects. Only one LF is taken off,
    // so a CR before it stays in the second count and fails the digit check.
    std::string line =
        answer.empty() || answer.back() != '\n' ? "" : answer.substr(0, answer.size() - 1);
    const std::vector<std::string> counts = splitOn(line, ' ');
    if (line.empty() || counts.size() != 2 || !isCanonicalCount(counts[0]) ||
        !isCanonicalCount(counts[1])) {
        return messages::answerNotTwoCounts(answer);
    }
    long long large = std::stoll(counts[0]), small = std::stoll(counts[1]);
    // Coverage is judged before price, as a pair that carries too little can cost less than the
    // least price. For n = 58 the pair 1 1 carries 50 + 4 = 54 and stops here.
    if (50 * large + 4 * small < load.n) return messages::answerDoesNotCover(line, load.n);
    long long price = large * load.b + small * load.t;
    long long least = load_rules::leastPrice(load);
    // Prices are compared, not pairs, so either side of a tie passes: with n = 100, B = 25 and T =
    // 2, both 2 0 and 0 25 cost 50.
    if (price != least) return messages::answerNotCheapest(line, price, least);
    return std::nullopt;
}

std::vector<std::string> samplesMismatches(const std::string& statementPath,
                                           const std::vector<TestCase>& tests) {
    const std::optional<std::string> statement = package::fileBytes(statementPath);
    if (!statement) return {package::messages::cannotReadFile(statementPath)};
    std::vector<std::string> blocks = statementSampleBlocks(*statement);
    // Blocks pair up as input then output, so an odd count leaves one without its partner. The
    // last condition keeps tests[sample] in range in the loop.
    if (blocks.empty() || blocks.size() % 2 != 0 || blocks.size() / 2 > tests.size())
        return {messages::samplesUnreadable(statementPath, blocks.size(), tests.size())};
    std::vector<std::string> mismatches;
    for (std::size_t sample = 0; sample < blocks.size() / 2; ++sample) {
        std::string input = blocks[2 * sample];
        if (!input.empty()) input.insert(input.size() - 1, "\r");  // the test's line end is CR LF
        const TestCase& test = tests[sample];
        bool inputSame = input == readWholeFile(test.inputPath);
        bool outputSame = blocks[2 * sample + 1] == readWholeFile(test.answerPath);
        // A sample that differs in both parts yields one text, which names the input.
        if (!inputSame || !outputSame) {
            mismatches.push_back(messages::sampleIsNotTheTest(statementPath, sample + 1, test.id,
                                                              test.planLine,
                                                              !inputSame ? "input" : "output"));
        }
    }
    return mismatches;
}

std::vector<RuleBreak> testSetRuleBreaks(const std::vector<TestCase>& tests, bool taskRules) {
    std::vector<RuleBreak> breaks;
    std::vector<std::string> inputs;
    // Read whatever taskRules says, because the search for repeats needs the bytes of every test,
    // valid or not.
    for (const TestCase& test : tests) inputs.push_back(readWholeFile(test.inputPath));
    std::vector<load_rules::Load> loads;
    for (std::size_t i = 0; i < tests.size() && taskRules; ++i) {
        std::optional<load_rules::Load> load = loadOf(inputs[i]);
        if (!load) {
            // The checker refuses such an input too: its failures on the test have this cause.
            breaks.push_back(
                {messages::testNotStrictlyValid(tests[i].id, tests[i].planLine), tests[i].id});
            // Without a load there is nothing to judge the answer against, so a test with an
            // invalid input gets one break here and adds nothing to loads.
            continue;
        }
        loads.push_back(*load);
        std::string answer = readWholeFile(tests[i].answerPath);
        if (std::optional<std::string> fault = answerFault(*load, answer)) {
            breaks.push_back(
                {messages::juryAnswerWrong(tests[i].id, tests[i].planLine, *fault), tests[i].id});
        }
    }
    std::vector<std::optional<std::size_t>> repeats = package::repeatedTests(inputs);
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (!repeats[i]) continue;
        const TestCase& first = tests[*repeats[i]];
        breaks.push_back({package::messages::testRepeats(tests[i].id, tests[i].planLine, first.id,
                                                         first.planLine),
                          ""});
    }
    if (taskRules) {
        // These rules see the loads of the valid inputs only, including those whose jury answer is
        // wrong or whose input repeats.
        for (const std::string& rule : load_rules::ruleBreaks(loads))
            breaks.push_back({messages::loadRuleBroken(rule), ""});
    }
    return breaks;
}

}  // namespace task
