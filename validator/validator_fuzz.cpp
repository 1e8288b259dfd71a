// validator_fuzz: runs the built validator on random and mutated inputs and checks every run.
//
// Usage: validator_fuzz VALIDATOR SEED MAX_INPUTS MAX_SECONDS
// Each input is judged by a plain model of a valid test; the validator must agree: exit code 0
// with no output for a valid test, otherwise exit code 3 with one line "FAIL <known message>
// (stdin)". Standard error must stay empty (a sanitizer report lands there).
// Output: one summary line on standard output; on a failure, the seed, the input's index and its
// bytes on standard error.
// Exit codes: 0 all inputs passed, 1 a run disagreed, 2 misuse.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace {

constexpr int kExitPassed = 0;
constexpr int kExitDisagreed = 1;
constexpr int kExitMisuse = 2;

class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Uniform in [0, bound), bound > 0; the slight bias of the modulo does not matter here.
    std::uint64_t below(std::uint64_t bound) { return engine_() % bound; }
    bool chance(unsigned percent) { return below(100) < percent; }

  private:
    std::mt19937_64 engine_;
};

// A byte weighted toward the ones that matter to the reader.
char interestingByte(Random& random) {
    static const char kSpecial[] = {'-',  ' ',    ' ',    ' ',  '\r', '\r', '\n',
                                    '\n', '\x1a', '\xff', '\0', '\t', '+',  '0'};
    const std::uint64_t pick = random.below(100);
    if (pick < 50) return static_cast<char>('0' + random.below(10));
    if (pick < 90) return kSpecial[random.below(sizeof kSpecial)];
    return static_cast<char>(random.below(256));
}

std::int64_t valueNear(Random& random, std::int64_t lower, std::int64_t upper) {
    switch (random.below(4)) {
        case 0:
            return lower;
        case 1:
            return upper;
        default:
            return lower + static_cast<std::int64_t>(random.below(upper - lower + 1));
    }
}

std::string validTest(Random& random) {
    const std::int64_t n = valueNear(random, 1, 100000);
    const std::int64_t large = valueNear(random, 2, 1000);
    const std::int64_t small = valueNear(random, 1, large - 1);
    const char* endings[] = {"", "", "", "\x1a", "\xff",
                             // Two literals, so that the escape does not take the digit in.
                             ("\x1a"
                              "5 5\r\n"),
                             "\xff\xff\0"};
    std::string test =
        std::to_string(n) + " " + std::to_string(large) + " " + std::to_string(small) + "\r\n";
    test += endings[random.below(sizeof endings / sizeof endings[0])];
    return test;
}

std::string mutated(Random& random, std::string bytes) {
    const std::uint64_t edits = 1 + random.below(3);
    for (std::uint64_t i = 0; i < edits; ++i) {
        const std::uint64_t place = random.below(bytes.size() + 1);
        switch (random.below(3)) {
            case 0:
                if (place < bytes.size()) bytes[place] = interestingByte(random);
                break;
            case 1:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(place),
                             interestingByte(random));
                break;
            default:
                if (place < bytes.size()) bytes.erase(place, 1);
                break;
        }
    }
    return bytes;
}

std::string randomBytes(Random& random) {
    std::string bytes;
    const std::uint64_t length = random.below(32);
    for (std::uint64_t i = 0; i < length; ++i) bytes += interestingByte(random);
    return bytes;
}

std::string nextInput(Random& random) {
    const std::uint64_t kind = random.below(10);
    if (kind < 2) return validTest(random);
    if (kind < 8) return mutated(random, validTest(random));
    return randomBytes(random);
}

// The model: three canonical positive integers within the limits, single spaces, CR LF, then
// the end of the data or a 0x1A or 0xFF byte. A token ends at a blank, at 0xFF (consumed) or at
// the end.
class Model {
  public:
    explicit Model(const std::string& bytes) : bytes_(bytes) {}

    bool valid() {
        std::int64_t large = 0;
        return number(1, 100000, nullptr) && byte(' ') && number(1, 1000, &large) && byte(' ') &&
               number(1, large - 1, nullptr) && byte('\r') && byte('\n') &&
               (at_ == bytes_.size() || bytes_[at_] == '\x1a' || bytes_[at_] == '\xff');
    }

  private:
    static bool endsToken(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xff';
    }

    bool number(std::int64_t lower, std::int64_t upper, std::int64_t* value) {
        const std::size_t start = at_;
        while (at_ < bytes_.size() && !endsToken(bytes_[at_])) ++at_;
        const std::string token = bytes_.substr(start, at_ - start);
        if (at_ < bytes_.size() && bytes_[at_] == '\xff') ++at_;
        if (token.empty() || token.size() > 6 || token[0] == '0') return false;
        std::int64_t parsed = 0;
        for (const char c : token) {
            if (c < '0' || c > '9') return false;
            parsed = parsed * 10 + (c - '0');
        }
        if (parsed < lower || parsed > upper) return false;
        if (value != nullptr) *value = parsed;
        return true;
    }

    bool byte(char expected) {
        if (at_ >= bytes_.size() || bytes_[at_] != expected) return false;
        ++at_;
        return true;
    }

    const std::string& bytes_;
    std::size_t at_ = 0;
};

bool knownVerdictLine(const std::string& output) {
    static const char* const kMessageStarts[] = {
        "Unexpected white-space - token expected (stdin)\n",
        "Unexpected end of file - token expected (stdin)\n",
        "Expected integer, but \"",
        "Expected int64, but \"",
        "Expected int32, but \"",
        "Integer ",
        "Unexpected character ",
        "Expected EOLN (stdin)\n",
        "Expected EOF (stdin)\n",
    };
    const std::string head = "FAIL ";
    const std::string tail = " (stdin)\n";
    if (output.size() < head.size() + tail.size()) return false;
    if (output.compare(0, head.size(), head) != 0) return false;
    if (output.compare(output.size() - tail.size(), tail.size(), tail) != 0) return false;
    if (output.find('\n') != output.size() - 1) return false;
    for (const char* start : kMessageStarts) {
        if (output.compare(head.size(), std::string(start).size(), start) == 0) return true;
    }
    return false;
}

std::string shown(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            text += escape;
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: validator_fuzz VALIDATOR SEED MAX_INPUTS MAX_SECONDS\n");
        return kExitMisuse;
    }
    const std::string validator = argv[1];
    const std::uint64_t seed = std::stoull(argv[2]);
    const std::uint64_t maxInputs = std::stoull(argv[3]);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::stoi(argv[4]));

    Random random(seed);
    std::uint64_t runs = 0;
    std::uint64_t validRuns = 0;
    for (; runs < maxInputs && std::chrono::steady_clock::now() < deadline; ++runs) {
        const std::string input = nextInput(random);
        const bool valid = Model(input).valid();
        // Every other input comes through a pipe, the rest from a regular file: the reader
        // maps a file and reads a pipe in blocks.
        ChildOptions options;
        options.inputThroughPipe = runs % 2 == 1;
        const ChildResult result = runChild(validator, {}, input, options);
        const bool agreed = result.errors.empty() &&
                            (valid ? result.exitCode == 0 && result.output.empty()
                                   : result.exitCode == 3 && knownVerdictLine(result.output));
        if (!agreed) {
            std::fprintf(stderr,
                         "validator_fuzz: seed %llu, input %llu \"%s\" (model: %s, %s): exit %d, "
                         "output \"%s\", errors:\n%s\n",
                         static_cast<unsigned long long>(seed),
                         static_cast<unsigned long long>(runs), shown(input).c_str(),
                         options.inputThroughPipe ? "pipe" : "file", valid ? "valid" : "invalid",
                         result.exitCode, shown(result.output).c_str(), result.errors.c_str());
            return kExitDisagreed;
        }
        if (valid) ++validRuns;
    }
    std::printf("validator_fuzz: seed %llu, %llu inputs (%llu valid), all agreed%s\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(runs),
                static_cast<unsigned long long>(validRuns),
                runs < maxInputs ? "; stopped early by the time budget" : "");
    return kExitPassed;
}
