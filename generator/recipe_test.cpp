// Parsing the generator's command line, and what a parsed recipe draws.
#include "generator/recipe.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

#include "generator/make_case.h"

namespace haul_generator {
namespace {

// Tests the path from command line to test: split breaks a line at whitespace into the argument
// list, parseRecipe reads it, and makeTest draws from the result. Tables of rows pin the error
// texts and the accepted limits. The remaining tests run many seeds through the same path to check
// that draws obey the recipe and reach every combination, or draw twice from one recipe to check
// that the test repeats.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(ParseRecipe, RejectsBadArgumentsWithOneClearLine) {
    struct Row {
        const char* arguments;
        const char* error;
    };
    // Messages are compared whole, so rewording one in the parser means changing its row here. The
    // empty line splits into no words and reaches the missing-mode error. 100001 is a number
    // outside its range, while 99999999999999999999 does not fit 64 bits and is therefore reported
    // as no whole number. The ranges for T and REMAINDER show that their upper bounds come from
    // the B and MODULUS read before them.
    const Row rows[] = {
        {"", "no mode given (expected fixed, random or residue)"},
        {"shuffle 1 2 3", "unknown mode \"shuffle\" (expected fixed, random or residue)"},
        {"fixed 1 2", "mode fixed takes 3 arguments, got 2"},
        {"fixed 1 2 1 0", "mode fixed takes 3 arguments, got 4"},
        {"random any 1 10", "mode random takes 4 arguments, got 3"},
        {"residue any 4 1 1 10", "mode residue takes 6 arguments, got 5"},
        {"fixed 0 2 1", "N is 0, outside [1, 100000]"},
        {"fixed 100001 2 1", "N is 100001, outside [1, 100000]"},
        {"fixed 5 1 1", "B is 1, outside [2, 1000]"},
        {"fixed 5 1001 1", "B is 1001, outside [2, 1000]"},
        {"fixed 5 10 10", "T is 10, outside [1, 9]"},
        {"fixed 5 10 0", "T is 0, outside [1, 9]"},
        {"fixed -5 10 1", "N is \"-5\", not a whole number in [1, 100000]"},
        {"fixed 05 10 1", "N is \"05\", not a whole number in [1, 100000]"},
        {"fixed 1e5 10 1", "N is \"1e5\", not a whole number in [1, 100000]"},
        {"fixed +5 10 1", "N is \"+5\", not a whole number in [1, 100000]"},
        {"fixed 5 x 1", "B is \"x\", not a whole number in [2, 1000]"},
        {"fixed 5 10 y", "T is \"y\", not a whole number in [1, 9]"},
        {"residue any 50 r 1 10 1", "REMAINDER is \"r\", not a whole number in [0, 49]"},
        {"fixed 99999999999999999999 10 1",
         "N is \"99999999999999999999\", not a whole number in [1, 100000]"},
        {"random any 1 10 18446744073709551616",
         "SEED is \"18446744073709551616\", not a whole number in [0, "
         "18446744073709551615]"},
        {"random cheap 1 10 1",
         "unknown price family \"cheap\" (expected any, below12, at12, above12, at12half, "
         "above12half, at13 or above13)"},
        {"random any 10 5 1", "NMIN 10 exceeds NMAX 5"},
        {"random any 0 5 1", "NMIN is 0, outside [1, 100000]"},
        {"random any 1 100001 1", "NMAX is 100001, outside [1, 100000]"},
        {"residue any 0 0 1 10 1", "MODULUS is 0, outside [1, 100000]"},
        {"residue any 50 50 1 100 1", "REMAINDER is 50, outside [0, 49]"},
        {"residue any 100 7 50 60 1", "no n in [50, 60] has remainder 7 modulo 100"},
        {"residue any 50 0 51 99 1", "no n in [51, 99] has remainder 0 modulo 50"},
    };
    for (const Row& row : rows) {
        const RecipeParse parse = parseRecipe(split(row.arguments));
        // EXPECT, not ASSERT, so one wrong message does not hide the rows after it.
        EXPECT_FALSE(parse.ok) << row.arguments;
        EXPECT_EQ(parse.error, row.error) << row.arguments;
    }
}

TEST(ParseRecipe, AcceptsTheLimitsAndEveryMode) {
    struct Row {
        const char* arguments;
        const char* bytes;  // the test a fixed recipe writes; empty for random ones
    };
    // Both ends of the limits: the seeds 0 and 2^64 - 1, a load range of the single value 1, and
    // modulus 100000 with remainder 99999, which leaves 99999 as the only load.
    const Row rows[] = {
        {"fixed 1 2 1", "1 2 1\r\n"},
        {"fixed 100000 1000 999", "100000 1000 999\r\n"},
        {"fixed 52 37 3", "52 37 3\r\n"},
        {"random any 1 100000 0", ""},
        {"random above13 1 1 18446744073709551615", ""},
        {"residue above12 50 46 50 100000 7", ""},
        {"residue any 100000 99999 1 100000 1", ""},
    };
    for (const Row& row : rows) {
        const RecipeParse parse = parseRecipe(split(row.arguments));
        // Stops here on a rejected line, because its recipe would hold only defaults and the
        // comparison below would mislead.
        ASSERT_TRUE(parse.ok) << row.arguments << ": " << parse.error;
        // Random rows are checked for parsing alone; their draws are covered by the tests that
        // follow.
        if (*row.bytes != '\0') {
            EXPECT_EQ(formatTest(makeTest(parse.recipe)), row.bytes);
        }
    }
}

TEST(MakeTest, RandomTestsKeepTheirFamilyRangeAndRemainder) {
    struct Row {
        const char* arguments;  // without the seed
        PriceFamily family;
        int low, high, modulus, remainder;
    };
    // The expected bounds and remainder repeat the arguments by hand, so they do not depend on the
    // parser. Random rows use modulus 1 and remainder 0, which every load satisfies. In the row
    // with modulus 50, the low end 50 has remainder 0, so the first valid load is 51 and the
    // negative difference in makeTest is exercised.
    const Row rows[] = {
        {"random any 1 100000", PriceFamily::Any, 1, 100000, 1, 0},
        {"random at12half 1 3", PriceFamily::At12Half, 1, 3, 1, 0},
        {"random above12half 99990 100000", PriceFamily::Above12Half, 99990, 100000, 1, 0},
        {"residue above12 50 1 50 1000", PriceFamily::Above12, 50, 1000, 50, 1},
        {"residue above13 4 3 1 100000", PriceFamily::Above13, 1, 100000, 4, 3},
        {"residue at13 100 0 1 100000", PriceFamily::At13, 1, 100000, 100, 0},
    };
    for (const Row& row : rows) {
        std::set<int> loads;
        for (int seed = 0; seed < 300; ++seed) {
            // The seed is the last argument in both modes, so it can simply be appended.
            const RecipeParse parse =
                parseRecipe(split(std::string(row.arguments) + " " + std::to_string(seed)));
            ASSERT_TRUE(parse.ok) << row.arguments;
            const HaulTest test = makeTest(parse.recipe);
            ASSERT_GE(test.load, row.low) << row.arguments << " seed " << seed;
            ASSERT_LE(test.load, row.high) << row.arguments << " seed " << seed;
            ASSERT_EQ(test.load % row.modulus, row.remainder) << row.arguments;
            ASSERT_TRUE(familyContains(row.family, {test.largePrice, test.smallPrice}))
                << row.arguments << " seed " << seed;
            loads.insert(test.load);
        }
        // A draw that ignored the seed would pass all the checks above; two different loads rule
        // that out.
        EXPECT_GT(loads.size(), 1u) << row.arguments;
    }
}

// With 120 combinations and 3000 seeds, each is expected about 25 times, so a missing one points
// to an index that is never drawn, such as an end cut off by one. The seeds are fixed, so the
// outcome does not vary between runs.
TEST(MakeTest, ReachesEveryPairAndBothEndsOfTheLoadRange) {
    std::set<std::tuple<int, int, int>> seen;
    for (int seed = 0; seed < 3000; ++seed) {
        const RecipeParse parse = parseRecipe(split("random at12half 1 3 " + std::to_string(seed)));
        const HaulTest test = makeTest(parse.recipe);
        seen.insert({test.load, test.largePrice, test.smallPrice});
    }
    // 4B = 50T means B = 25k and T = 2k, and B <= 1000 allows k from 1 to 40.
    EXPECT_EQ(seen.size(), 3u * 40u);  // three loads times the 40 pairs of the family
}

// Each makeTest call builds its own engine from the seed; an engine shared between calls would
// make the second test differ. Comparing the formatted text covers all three fields at once.
TEST(MakeTest, SameRecipeSameTest) {
    const RecipeParse parse = parseRecipe(split("random any 1 100000 77"));
    const HaulTest first = makeTest(parse.recipe);
    const HaulTest second = makeTest(parse.recipe);
    EXPECT_EQ(formatTest(first), formatTest(second));
}

}  // namespace
}  // namespace haul_generator
