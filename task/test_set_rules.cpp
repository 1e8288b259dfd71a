// The test set's rules about its bytes.
#include "package/test_set_rules.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "package/messages.h"

namespace package {
namespace {

namespace fs = std::filesystem;

// Bounds that loadOf enforces; answerFault relies on the price bound to keep its arithmetic within
// 64 bits.
constexpr long long largestLoad = 100000;
constexpr long long largestPrice = 1000;
// Limits how many faults sumsMismatch spells out; the rest are only counted.
constexpr std::size_t sumsNamedAtMost = 5;

// Binary mode keeps CR LF as it is on disk, which the byte comparisons depend on. A file that
// cannot be opened reads as empty, and loadOf and answerFault both refuse empty bytes.
std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts with one empty part, so the result is never empty. Adjacent, leading and trailing
// separators give empty parts: "5  10" splits into "5", "" and "10", which lets the callers refuse
// stray spaces by the count or by the empty number.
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
    if (text.empty() || text.size() > digits || text[0] == '0') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count of carriers: digits without a leading zero unless it is 0. Fifteen digits keep the
// price within 64 bits for any price of the task.
bool isCanonicalCount(const std::string& text) {
    return text == "0" || isPositiveDecimal(text, 15);
}

bool isTestFileName(const std::string& name) {
    if (name == "manifest.tsv") return true;
    // The lengths of "001.in" and "001.ans". Checking them first also keeps substr(3) and the
    // three-digit scan within the name.
    if (name.size() != 6 && name.size() != 7) return false;
    std::string extension = name.substr(3);
    return std::all_of(name.begin(), name.begin() + 3,
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           (extension == ".in" || extension == ".ans");
}

}  // namespace

// Parses strictly from the end of the line inwards: "5 10 5\r\n" loses its last two bytes, splits
// into three numbers and gives n 5, b 10, t 5. With a bare LF, a second line or a fourth number it
// gives nothing.
std::optional<load_rules::Load> loadOf(const std::string& bytes) {
    // The size test comes first because size() - 2 would wrap around on shorter input.
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) return std::nullopt;
    const std::vector<std::string> numbers = splitOn(bytes.substr(0, bytes.size() - 2), ' ');
    if (numbers.size() != 3) return std::nullopt;
    for (const std::string& number : numbers) {
        // Six digits are enough for 100000 and keep stoll from overflowing; a value such as 999999
        // passes here and is refused by the range check below.
        if (!isPositiveDecimal(number, 6)) return std::nullopt;
    }
    load_rules::Load load{std::stoll(numbers[0]), std::stoll(numbers[1]), std::stoll(numbers[2])};
    // t needs no upper bound of its own, since it must be less than b, which is at most 1000. The
    // digit check has already ruled out zero.
    if (load.n > largestLoad || load.b > largestPrice || load.t >= load.b) return std::nullopt;
    return load;
}

bool holdsOnlyAValidTest(const std::string& bytes) { return loadOf(bytes).has_value(); }

// Expects a load that loadOf accepted. The checks go from form to coverage to price, and the first
// failure is the one reported. For n 5, b 10, t 5, the answer "0 1" covers only 4 and is refused,
// while "0 2" covers 8 at price 10, the least. Price alone decides the last check, so any covering
// pair at the least price passes.
std::optional<std::string> answerFault(const load_rules::Load& load, const std::string& answer) {
    // An answer without its final LF becomes an empty line, so it is refused together with the
    // malformed ones.
    std::string line =
        answer.empty() || answer.back() != '\n' ? "" : answer.substr(0, answer.size() - 1);
    const std::vector<std::string> counts = splitOn(line, ' ');
    if (line.empty() || counts.size() != 2 || !isCanonicalCount(counts[0]) ||
        !isCanonicalCount(counts[1])) {
        return messages::answerNotTwoCounts(answer);
    }
    // Safe to convert only after the canonical check: at most fifteen digits each. With prices up
    // to 1000, each product below stays under 10^18 and their sum fits in 64 bits.
    long long large = std::stoll(counts[0]), small = std::stoll(counts[1]);
    // A large one covers 50 and a small one 4; covering more than n is allowed.
    if (50 * large + 4 * small < load.n) return messages::answerDoesNotCover(line, load.n);
    long long price = large * load.b + small * load.t;
    long long least = load_rules::leastPrice(load);
    if (price != least) return messages::answerNotCheapest(line, price, least);
    return std::nullopt;
}

std::vector<std::optional<std::size_t>> repeatedTests(const std::vector<std::string>& inputs) {
    std::vector<std::optional<std::size_t>> repeats(inputs.size());
    std::map<std::string, std::size_t> firstWithBytes;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // emplace keeps the existing entry when the bytes are already known, so each repeat points
        // at the first occurrence: for inputs A, A, A both later ones give index 0.
        auto [first, isNew] = firstWithBytes.emplace(inputs[i], i);
        if (!isNew) repeats[i] = first->second;
    }
    return repeats;
}

std::string sha256OfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The empty result cannot equal a 64-character sum, so sumsMismatch reports an unreadable file
    // as differing.
    if (!file) return "";
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    char buffer[1 << 16];
    // The last, partly filled read sets the stream's fail state but still delivers bytes, so
    // gcount has to be checked as well or the file's tail would be left out of the sum.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        EVP_DigestUpdate(context, buffer, static_cast<std::size_t>(file.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    static const char* const hexDigits = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half of the byte first, then the low half: 0x0a becomes "0a".
        text += hexDigits[digest[i] >> 4];
        text += hexDigits[digest[i] & 15];
    }
    return text;
}

// Compares in both directions: listed files that are absent or differ, then generated files the
// list lacks. Unreadable lines come first, and the others follow in name order because the map and
// the set are sorted.
std::optional<std::string> sumsMismatch(const std::string& testSetDirectory,
                                        const std::string& sumsPath) {
    std::ifstream sumsFile(sumsPath, std::ios::binary);
    if (!sumsFile) return messages::cannotReadFile(sumsPath);
    std::map<std::string, std::string> committed;
    std::vector<std::string> faults;
    for (std::string line; std::getline(sumsFile, line);) {
        // "<64 hex digits>  <file name>", as sha256sum prints it
        if (line.size() < 67 || line.compare(64, 2, "  ") != 0) {
            faults.push_back(messages::sumsLineUnreadable(line));
            continue;
        }
        committed[line.substr(66)] = line.substr(0, 64);
    }
    std::set<std::string> generated;
    std::error_code error;
    // With the error code, a directory that cannot be opened yields no entries instead of
    // throwing, so every listed file is then reported missing.
    for (const fs::directory_entry& entry : fs::directory_iterator(testSetDirectory, error)) {
        std::string name = entry.path().filename().string();
        if (isTestFileName(name)) generated.insert(name);
    }
    for (const auto& [name, sum] : committed) {
        if (!generated.count(name)) {
            faults.push_back(messages::sumsFileMissing(name));
        } else if (sha256OfFile((fs::path(testSetDirectory) / name).string()) != sum) {
            faults.push_back(messages::sumsFileDiffers(name));
        }
    }
    for (const std::string& name : generated) {
        if (!committed.count(name)) faults.push_back(messages::sumsFileNotListed(name));
    }
    if (faults.empty()) return std::nullopt;
    std::string named;
    for (std::size_t i = 0; i < faults.size() && i < sumsNamedAtMost; ++i)
        named += (i == 0 ? "" : ", ") + faults[i];
    // Seven faults give five named and a remainder of two.
    if (faults.size() > sumsNamedAtMost)
        named += messages::andMore(faults.size() - sumsNamedAtMost);
    return named;
}

std::optional<std::string> planMismatch(const std::string& planPath,
                                        const std::vector<TestCase>& tests) {
    std::ifstream plan(planPath, std::ios::binary);
    if (!plan) return messages::cannotReadFile(planPath);
    std::vector<std::string> testLines;
    for (std::string line; std::getline(plan, line);) {
        // The blank test must come first: it also catches the empty line, for which line[0] would
        // be no character of the text.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        testLines.push_back(line);
    }
    // Runs to the longer of the two lists so that a surplus on either side is found. Past the
    // plan's end, i is still within tests, which makes the first access to tests[i] valid.
    for (std::size_t i = 0; i < std::max(testLines.size(), tests.size()); ++i) {
        if (i >= testLines.size())
            return messages::planHasNoLineFor(tests[i].id, tests[i].planLine);
        if (i >= tests.size() || tests[i].planLine != testLines[i]) {
            std::string id = std::to_string(i + 1);
            // Pads to three digits, so index 4 becomes "005". The condition keeps the unsigned
            // subtraction from wrapping once the number has more than three digits.
            id.insert(0, id.size() < 3 ? 3 - id.size() : 0, '0');
            return messages::manifestDoesNotFollowPlan(id, testLines[i],
                                                       i < tests.size() ? tests[i].planLine : "");
        }
    }
    return std::nullopt;
}

std::vector<std::string> statementSampleBlocks(const std::string& statementText) {
    std::vector<std::string> blocks;
    bool inSamples = false;
    bool inBlock = false;
    std::istringstream statement(statementText);
    for (std::string line; std::getline(statement, line);) {
        // A line starting with "## " inside a fence is block content and must not end the section.
        if (line.rfind("## ", 0) == 0 && !inBlock) inSamples = line == "## Samples";
        if (!inSamples) continue;
        // Any line starting with three backticks toggles the block, so an opening fence may carry
        // a language word. The fence lines themselves are not stored.
        if (line.rfind("```", 0) == 0) {
            if (!inBlock) blocks.emplace_back();
            inBlock = !inBlock;
        } else if (inBlock) {
            blocks.back() += line + "\n";
        }
    }
    return blocks;
}

std::vector<std::string> samplesMismatches(const std::string& statementPath,
                                           const std::vector<TestCase>& tests) {
    std::ifstream file(statementPath, std::ios::binary);
    if (!file) return {messages::cannotReadFile(statementPath)};
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<std::string> blocks = statementSampleBlocks(text.str());
    // Blocks pair up as input and output, so an odd count cannot be matched. The last condition
    // keeps tests[sample] in range below; having fewer samples than tests is fine.
    if (blocks.empty() || blocks.size() % 2 != 0 || blocks.size() / 2 > tests.size())
        return {messages::samplesUnreadable(statementPath, blocks.size(), tests.size())};
    std::vector<std::string> mismatches;
    for (std::size_t sample = 0; sample < blocks.size() / 2; ++sample) {
        std::string input = blocks[2 * sample];
        // Every stored line ends in LF, so the CR goes just before the last byte: "5 10 5\n"
        // becomes "5 10 5\r\n". Only the last line is changed.
        if (!input.empty()) input.insert(input.size() - 1, "\r");  // the test's line end is CR LF
        const TestCase& test = tests[sample];
        bool inputSame = input == readWholeFile(test.inputPath);
        bool outputSame = blocks[2 * sample + 1] == readWholeFile(test.answerPath);
        if (!inputSame || !outputSame) {
            // One text per sample; when both halves differ, only the input is named.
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
    // Reads every input up front, even when taskRules is false, because the search for repeats
    // needs them all, at the same indices as tests.
    for (const TestCase& test : tests) inputs.push_back(readWholeFile(test.inputPath));
    std::vector<load_rules::Load> loads;
    for (std::size_t i = 0; i < tests.size() && taskRules; ++i) {
        std::optional<load_rules::Load> load = loadOf(inputs[i]);
        if (!load) {
            // The checker refuses such an input too: its failures on the test have this cause.
            breaks.push_back(
                {messages::testNotStrictlyValid(tests[i].id, tests[i].planLine), tests[i].id});
            // Without a load the answer cannot be judged, and the test stays out of loads, so the
            // load rules see valid tests only.
            continue;
        }
        loads.push_back(*load);
        std::string answer = readWholeFile(tests[i].answerPath);
        if (std::optional<std::string> fault = answerFault(*load, answer)) {
            breaks.push_back(
                {messages::juryAnswerWrong(tests[i].id, tests[i].planLine, *fault), tests[i].id});
        }
    }
    std::vector<std::optional<std::size_t>> repeats = repeatedTests(inputs);
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (!repeats[i]) continue;
        const TestCase& first = tests[*repeats[i]];
        // The empty id marks a break that is not the fault of one test's jury files.
        breaks.push_back(
            {messages::testRepeats(tests[i].id, tests[i].planLine, first.id, first.planLine), ""});
    }
    if (taskRules) {
        for (const std::string& rule : load_rules::ruleBreaks(loads))
            breaks.push_back({messages::loadRuleBroken(rule), ""});
    }
    return breaks;
}

}  // namespace package
