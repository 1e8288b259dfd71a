// The checker's judgement in its plainest form: tokens split at blanks, the least price by trying
// every large count.
#include "fuzz/checker_model.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace fuzz {

namespace {

// Works out which exit code a checker must give, from the text of the test, the jury's answer and
// the team's output. testOf yields the Load that expectedExit needs; expectedExit then compares
// both answers with the result of leastPrice, reading them through countsOf. Every number from the
// text passes through canonical, whose ranges keep the later products well within 64 bits, and an
// empty optional means malformed text. isVerdictLine stands apart and checks only the form of the
// printed line.
constexpr std::int64_t kLargeHolds = 50;
constexpr std::int64_t kSmallHolds = 4;

bool isBlank(char byte) { return byte == 9 || byte == 10 || byte == 13 || byte == 32; }

// A canonical decimal integer ("0", or an optional "-" and digits without a leading zero) within
// [least, most].
std::optional<std::int64_t> canonical(std::string_view text, std::int64_t least,
                                      std::int64_t most) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // Eleven digits are more than any range used here needs and always fit in 64 bits, so stoll
    // cannot throw.
    if (digits.empty() || digits.size() > 11) return std::nullopt;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
    }
    // Refuses "007" and "-0" but lets a plain "0" through.
    if (digits[0] == '0' && (digits.size() > 1 || negative)) return std::nullopt;
    const std::int64_t value = (negative ? -1 : 1) * std::stoll(std::string(digits));
    if (value < least || value > most) return std::nullopt;
    return value;
}

// Negative counts are refused on their own, since the sum could hide them: 3 large and -1 small
// hold 146, enough for 100 units.
bool covers(const Load& load, const Counts& counts) {
    return counts.large >= 0 && counts.small >= 0 &&
           counts.large * kLargeHolds + counts.small * kSmallHolds >= load.units;
}

std::int64_t priceOf(const Load& load, const Counts& counts) {
    return counts.large * load.largePrice + counts.small * load.smallPrice;
}

}  // namespace

std::optional<Load> testOf(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") return std::nullopt;
    bytes.remove_suffix(2);
    std::vector<std::string_view> values;
    // Each single space ends a value, so a leading, doubled or trailing space produces an empty
    // value, which fails either the count of three or canonical.
    for (std::size_t at = 0;;) {
        const std::size_t space = bytes.find(' ', at);
        values.push_back(bytes.substr(at, space == std::string_view::npos ? space : space - at));
        if (space == std::string_view::npos) break;
        at = space + 1;
    }
    if (values.size() != 3) return std::nullopt;
    const auto units = canonical(values[0], 1, 100000);
    const auto large = canonical(values[1], 1, 1000);
    if (!units || !large) return std::nullopt;
    // The small price must be below the large one. A large price of 1 leaves the empty range 1 to
    // 0, so such a test is always refused.
    const auto small = canonical(values[2], 1, *large - 1);
    if (!small) return std::nullopt;
    return Load{*units, *large, *small};
}

std::optional<Counts> countsOf(std::string_view bytes) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    // Bytes other than the four blanks, a NUL for example, stay in their token and make canonical
    // refuse it.
    while (at < bytes.size()) {
        if (isBlank(bytes[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < bytes.size() && !isBlank(bytes[end])) ++end;
        tokens.push_back(bytes.substr(at, end - at));
        at = end;
    }
    if (tokens.size() != 2) return std::nullopt;
    constexpr std::int64_t least = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    const auto large = canonical(tokens[0], least, most);
    const auto small = canonical(tokens[1], least, most);
    if (!large || !small) return std::nullopt;
    return Counts{*large, *small};
}

std::int64_t leastPrice(const Load& load) {
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    // The last count tried is the first that covers the load with large ones alone; more would
    // only cost more. For 101 units the loop tries 0 to 3.
    for (std::int64_t large = 0; large * kLargeHolds < load.units + kLargeHolds; ++large) {
        const std::int64_t rest = std::max<std::int64_t>(0, load.units - large * kLargeHolds);
        // Rounds up to whole small ones. With 101 units and prices 30 and 4, the counts 0 to 3
        // need 26, 13, 1 and 0 small ones and cost 104, 82, 64 and 90, so the least is 64.
        const Counts counts{large, (rest + kSmallHolds - 1) / kSmallHolds};
        least = std::min(least, priceOf(load, counts));
    }
    return least;
}

int expectedExit(const Load& load, std::string_view answer, std::string_view output) {
    const std::int64_t least = leastPrice(load);
    const auto jury = countsOf(answer);
    // The jury comes first, so a bad answer gives FAIL whatever the team wrote.
    if (!jury || !covers(load, *jury) || priceOf(load, *jury) != least) return kCheckerFail;
    const auto team = countsOf(output);
    if (!team) return kCheckerPresentationError;
    if (!covers(load, *team) || priceOf(load, *team) != least) return kCheckerWrongAnswer;
    return kCheckerOk;
}

}  // namespace fuzz

namespace fuzz {

bool isVerdictLine(const std::string& output, int exitCode) {
    static const char* const words[] = {"OK ", "WA ", "PE ", "FAIL "};
    // Must precede the lookup in words, which is indexed by exit code.
    if (exitCode < kCheckerOk || exitCode > kCheckerFail) return false;
    if (output.rfind(words[exitCode], 0) != 0 || output.empty() || output.back() != '\n') {
        return false;
    }
    // The final line end is left out of the test, so a second line end anywhere earlier fails it.
    return std::all_of(output.begin(), output.end() - 1,
                       [](char byte) { return byte >= 32 && byte < 127; });
}

}  // namespace fuzz
