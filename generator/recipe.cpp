// Command-line parsing of the generator. Numbers are canonical decimals (no sign, no
// leading zero), so every plan line names its test in exactly one way.
#include "generator/recipe.h"

#include <limits>

#include "generator/generator_messages.h"
#include "task/limits.h"

namespace haul_generator {

namespace {

// Turns the generator's arguments into a TestRecipe or a one-line error. parseRecipe settles the
// mode and the argument count, then reads the fields in command-line order through an
// ArgumentReader, which converts text with parseCanonicalDecimal. The reader keeps its first error
// and returns placeholders from then on, so parseRecipe asks failed() once, after the last field.
// Checks that involve several fields follow only then.
struct NumberParse {
    bool ok;
    std::uint64_t value;
};

NumberParse parseCanonicalDecimal(const std::string& text) {
    constexpr std::uint64_t maxValue = std::numeric_limits<std::uint64_t>::max();
    // A lone "0" passes; "05" and the empty text do not.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return {false, 0};
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return {false, 0};
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so value cannot wrap. For 18446744073709551616 the last digit
        // 6 meets value 1844674407370955161, above (maxValue - 6) / 10 = 1844674407370955160, and
        // is rejected; a last digit 5 would still fit.
        if (value > (maxValue - digit) / 10) return {false, 0};
        value = value * 10 + digit;
    }
    return {true, value};
}

// Reads the arguments in order, stopping at the first error.
class ArgumentReader {
  public:
    // Only a reference is kept, so the vector must outlive the reader.
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    // An empty error_ stands for success, so each message stored there must have text.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // The next argument as an integer in [low, high]; 0 after an error.
    int boundedInt(const std::string& what, long long low, long long high) {
        const std::uint64_t value =
            number(what, static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high));
        if (failed()) return 0;
        // Compared as 64-bit values before the cast to int, so a huge number is reported as typed
        // and not cut down into the range.
        if (value < static_cast<std::uint64_t>(low) || value > static_cast<std::uint64_t>(high)) {
            error_ = messages::outsideRange(what, value, low, high);
            return 0;
        }
        return static_cast<int>(value);
    }

    // The next argument as a canonical decimal; [low, high] is named when it is none.
    std::uint64_t number(const std::string& what, std::uint64_t low = 0,
                         std::uint64_t high = std::numeric_limits<std::uint64_t>::max()) {
        const std::string& text = next();
        if (failed()) return 0;
        const NumberParse parsed = parseCanonicalDecimal(text);
        if (!parsed.ok) {
            error_ = messages::notANumber(what, text, low, high);
            return 0;
        }
        return parsed.value;
    }

    PriceFamily family() {
        const std::string& text = next();
        if (failed()) return PriceFamily::Any;
        const std::optional<PriceFamily> family = parsePriceFamily(text);
        if (!family) {
            error_ = messages::unknownFamily(text);
            return PriceFamily::Any;
        }
        return *family;
    }

  private:
    // Does not check for the end of the list: parseRecipe must have matched the argument count
    // first. After an error the position no longer moves.
    const std::string& next() {
        static const std::string none;
        if (failed()) return none;
        return arguments_[position_++];
    }

    const std::vector<std::string>& arguments_;
    std::size_t position_ = 1;  // after the mode
    std::string error_;
};

RecipeParse failure(const std::string& error) {
    RecipeParse parse;
    parse.error = error;
    return parse;
}

// Whether some n in [low, high] has n mod modulus = remainder.
bool someLoadHasRemainder(int low, int high, int modulus, int remainder) {
    // Distance from low to the first matching load, by the same formula as in makeTest, so a
    // recipe accepted here gives makeTest at least one load. For [50, 60], modulus 100, remainder
    // 7: -43 + 100 = 57, and 50 + 57 = 107 exceeds 60.
    const long long offset = ((remainder - low) % modulus + modulus) % modulus;
    return low + offset <= high;
}

}  // namespace

RecipeParse parseRecipe(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return failure(messages::noMode);
    const std::string& mode = arguments[0];
    std::size_t expectedCount = 0;
    if (mode == "fixed") {
        expectedCount = 3;
    } else if (mode == "random") {
        expectedCount = 4;
    } else if (mode == "residue") {
        expectedCount = 6;
    } else {
        return failure(messages::unknownMode(mode));
    }
    // The mode itself is not counted; the subtraction cannot wrap because an empty list has
    // already returned.
    if (arguments.size() - 1 != expectedCount) {
        return failure(messages::wrongArgumentCount(mode, expectedCount, arguments.size() - 1));
    }

    ArgumentReader reader(arguments);
    TestRecipe recipe;
    if (mode == "fixed") {
        recipe.isFixed = true;
        recipe.fixedTest.load = reader.boundedInt("N", task::minLoad, task::maxLoad);
        recipe.fixedTest.largePrice =
            reader.boundedInt("B", task::minLargePrice, task::maxLargePrice);
        // B must be read first because it bounds T: B = 10 leaves [1, 9]. If B failed, the bound
        // becomes -1 but goes unused, as the reader already holds an error.
        recipe.fixedTest.smallPrice =
            reader.boundedInt("T", task::minSmallPrice, recipe.fixedTest.largePrice - 1);
    } else {
        recipe.family = reader.family();
        if (mode == "residue") {
            recipe.modulus = reader.boundedInt("MODULUS", 1, task::maxLoad);
            // Relies on the modulus just read: MODULUS 50 allows 0 to 49.
            recipe.remainder = reader.boundedInt("REMAINDER", 0, recipe.modulus - 1);
        }
        recipe.loadLowInclusive = reader.boundedInt("NMIN", task::minLoad, task::maxLoad);
        recipe.loadHighInclusive = reader.boundedInt("NMAX", task::minLoad, task::maxLoad);
        recipe.seed = reader.number("SEED");
    }
    // Must precede the checks below: a rejected MODULUS leaves 0 in recipe.modulus, and
    // someLoadHasRemainder would divide by it.
    if (reader.failed()) return failure(reader.error());
    if (!recipe.isFixed) {
        if (recipe.loadLowInclusive > recipe.loadHighInclusive) {
            return failure(
                messages::emptyLoadRange(recipe.loadLowInclusive, recipe.loadHighInclusive));
        }
        if (!someLoadHasRemainder(recipe.loadLowInclusive, recipe.loadHighInclusive, recipe.modulus,
                                  recipe.remainder)) {
            return failure(messages::noLoadWithRemainder(recipe.loadLowInclusive,
                                                         recipe.loadHighInclusive, recipe.remainder,
                                                         recipe.modulus));
        }
    }
    RecipeParse parse;
    parse.ok = true;
    parse.recipe = recipe;
    return parse;
}

}  // namespace haul_generator
