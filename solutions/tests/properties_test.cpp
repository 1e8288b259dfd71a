// Properties of the solutions on many small valid tests, against a cheapest pair found here by
// trying every pair of counts: every C++ solution that submissions.yaml declares correct (it may
// get nothing but AC and TLE) prints a cheapest pair; of the eight programs of the task's table,
// every answer covers the load, haul_qz and haul_scan print the cheapest pair with the fewest
// small carriers, and the other programs miss it exactly where their rules say. The tests reach
// every price-ratio class: large carriers cheaper per unit (B below, at and above 12 T, up to
// 12.5 T) and small ones cheaper (B between 12.5 T and 13 T, at 13 T and above), each with the
// remainders of the load by 50 and by 4 that change an answer, and B on and beside every
// multiple k T that decides "one large carrier more or k small ones".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "solutions/tests/solution_process.h"

namespace solutions {
namespace {

struct Load {
    long long n, B, T;
};

struct Pair {
    long long large, small;
    bool operator==(const Pair& other) const {
        return large == other.large && small == other.small;
    }
    bool operator!=(const Pair& other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& out, const Pair& pair) {
    return out << pair.large << " " << pair.small;
}

long long priceOf(const Load& load, const Pair& pair) {
    return load.B * pair.large + load.T * pair.small;
}

bool covers(const Load& load, const Pair& pair) {
    return pair.large >= 0 && pair.small >= 0 && 50 * pair.large + 4 * pair.small >= load.n;
}

long long ceilDiv(long long units, long long capacity) { return (units + capacity - 1) / capacity; }

// The cheapest pair and its price, found by trying every pair up to ceil(n / 50) large and
// ceil(n / 4) small carriers (more of either kind only costs more). Of equally cheap pairs
// the one with the fewest small carriers; `cheapestCount` tells how many there are.
// `largeAtLeast` restricts the search to pairs with that many large carriers or more.
struct Cheapest {
    Pair pair{0, 0};
    long long price = -1;
    int cheapestCount = 0;
};

Cheapest findCheapest(const Load& load, long long largeAtLeast = 0) {
    Cheapest best;
    for (long long small = 0; small <= ceilDiv(load.n, 4); ++small) {
        for (long long large = largeAtLeast; large <= ceilDiv(load.n, 50) + largeAtLeast; ++large) {
            const Pair pair{large, small};
            if (!covers(load, pair)) continue;
            const long long price = priceOf(load, pair);
            if (best.price < 0 || price < best.price) {
                best = Cheapest{pair, price, 1};
            } else if (price == best.price) {
                ++best.cheapestCount;  // visited later: more small carriers, so not preferred
            }
        }
    }
    return best;
}

// What haul_scan_floor and haul_scan_trunc print: haul_scan's pair, unless the load is not a
// multiple of 4 and "no large, ceil(n / 4) small" is the only cheapest pair, which they never
// try. Then: the cheapest pair with large carriers if it is cheaper than n small carriers,
// else n small carriers.
Pair expectedWithoutAllSmall(const Load& load, const Cheapest& cheapest) {
    const Pair allSmall{0, ceilDiv(load.n, 4)};
    const bool onlyAllSmall = cheapest.pair == allSmall && cheapest.cheapestCount == 1;
    if (load.n % 4 == 0 || load.n == 1 || !onlyAllSmall) return cheapest.pair;
    const Cheapest withLarge = findCheapest(load, 1);
    if (withLarge.price < load.n * load.T) return withLarge.pair;
    return Pair{0, load.n};
}

// The family where comparing per-unit prices and then "n / 50 large plus the remainder" misses
// the cheapest pair: one large carrier fewer and more small ones would cost less.
bool oneLargeFewerIsCheaper(const Load& load) {
    const long long remainder = load.n % 50;
    return 12 * load.T < load.B && 4 * load.B <= 50 * load.T && load.n >= 50 &&
           (remainder % 4 == 1 || remainder % 4 == 2) && remainder <= 46;
}

// The eight programs of the table, then every other C++ solution declared correct.
const std::vector<SolutionProgram>& checkedPrograms() {
    static const std::vector<SolutionProgram> programs = [] {
        std::vector<SolutionProgram> all = allSolutionPrograms();
        for (const DeclaredSolution& solution : declaredCorrectCppSolutions()) {
            bool known = false;
            for (const SolutionProgram& program : all)
                known = known || program.name == solution.program.name;
            if (!known) all.push_back(solution.program);
        }
        return all;
    }();
    return programs;
}

// Runs every program on the load, checks what holds for all of them, and returns their pairs.
std::map<std::string, Pair> runAll(const Load& load) {
    const std::string test = std::to_string(load.n) + " " + std::to_string(load.B) + " " +
                             std::to_string(load.T) + "\r\n";
    std::map<std::string, Pair> pairs;
    for (const SolutionProgram& program : checkedPrograms()) {
        SCOPED_TRACE(program.name);
        const SolutionRun run = runSolution(program.path, test);
        EXPECT_EQ(run.end.exitCode, 0);
        EXPECT_EQ(run.end.errorText, "");
        const std::optional<CarrierPair> parsed = parseAnswerLine(run.answer.value_or(""));
        if (!parsed) {
            ADD_FAILURE() << "no answer line: \"" << run.answer.value_or("(no haul.out)") << "\"";
            continue;
        }
        const Pair pair{parsed->large, parsed->small};
        EXPECT_TRUE(covers(load, pair)) << pair;
        pairs[program.name] = pair;
    }
    return pairs;
}

void checkLoad(const Load& load) {
    SCOPED_TRACE("n " + std::to_string(load.n) + ", B " + std::to_string(load.B) + ", T " +
                 std::to_string(load.T));
    std::map<std::string, Pair> printed = runAll(load);
    if (printed.size() != checkedPrograms().size()) return;

    const Cheapest cheapest = findCheapest(load);
    for (const DeclaredSolution& solution : declaredCorrectCppSolutions()) {
        EXPECT_EQ(priceOf(load, printed[solution.program.name]), cheapest.price)
            << solution.program.name << " is declared correct but printed "
            << printed[solution.program.name];
    }
    EXPECT_EQ(printed["haul_qz"], cheapest.pair);
    EXPECT_EQ(printed["haul_scan"], cheapest.pair);
    EXPECT_EQ(printed["haul_brute_swapped"], (Pair{ceilDiv(load.n, 50), 0}));

    const Pair withoutAllSmall = expectedWithoutAllSmall(load, cheapest);
    EXPECT_EQ(printed["haul_scan_floor"], withoutAllSmall);
    EXPECT_EQ(printed["haul_scan_trunc"], withoutAllSmall);

    const Pair remainderPair{load.n / 50, ceilDiv(load.n % 50, 4)};
    const long long closedFormPrice = priceOf(load, printed["haul_qz_ok"]);
    if (oneLargeFewerIsCheaper(load)) {
        EXPECT_EQ(printed["haul_qz_ok"], remainderPair);
        EXPECT_GT(closedFormPrice, cheapest.price);
    } else {
        EXPECT_EQ(closedFormPrice, cheapest.price)
            << "haul_qz_ok printed " << printed["haul_qz_ok"];
    }

    // Small carriers cheaper per unit: both greedy programs take them alone, and they miss
    // the cheapest pair only where one large carrier beats the last small ones.
    const bool smallCheaperPerUnit = 4 * load.B > 50 * load.T;
    const Pair allSmall{0, ceilDiv(load.n, 4)};
    if (smallCheaperPerUnit) {
        EXPECT_EQ(printed["haul_greedy_roundup"], allSmall);
        EXPECT_EQ(printed["haul_greedy"], allSmall);
        EXPECT_LE(printed["haul_qz_ok"].large, 1);
        if (printed["haul_qz_ok"] != allSmall) {
            EXPECT_TRUE(25 * load.T < 2 * load.B && load.B < 13 * load.T)
                << "one large carrier can only pay off between 12.5 T and 13 T";
            EXPECT_LT(closedFormPrice, priceOf(load, allSmall));
        }
    } else {
        EXPECT_EQ(printed["haul_greedy_roundup"], printed["haul_qz_ok"]);
        EXPECT_EQ(printed["haul_greedy"], remainderPair);
    }
}

struct LoadGroup {
    std::string name;
    std::vector<Load> loads;
};

// Loads that reach each remainder class: below one large carrier, around one and two, the
// remainders 1 and 2 modulo 4 up to 46 and the ones above 46, multiples of 4 and of 50.
const std::vector<long long> chosenLoads = {1,  2,  3,  4,  5,   6,   9,   49,  50,  51,  53,  54,
                                            63, 97, 98, 99, 100, 101, 142, 146, 147, 150, 196, 200};

// Price pairs at and around the ratio boundaries 12 T, 12.5 T (4 B = 50 T) and 13 T.
const std::vector<std::pair<long long, long long>> chosenPrices = {
    {2, 1},    {13, 1},   {37, 3},   {47, 4},   {48, 4},    {49, 4},
    {50, 4},   {51, 4},   {52, 4},   {53, 4},   {120, 10},  {121, 10},
    {125, 10}, {126, 10}, {129, 10}, {131, 10}, {1000, 80}, {1000, 999}};

// Loads that reach classes the grid above leaves out: remainders by 50 such as 2, 5, 7, 8, 14,
// 15, 47 and 48 behind none up to four full large carriers (so a remainder meets each load
// modulo 4 that matters), equal prices where B is a small multiple of T, 4 B = 50 T with the
// smallest T, and a large carrier far dearer than the small ones it saves.
struct PriceLoads {
    long long B, T;
    std::vector<long long> loads;
};

const std::vector<PriceLoads> remainderClassLoads = {
    {2, 1, {7, 8, 48, 55, 57, 58, 105, 107, 108, 149}},
    {3, 2, {8, 105}},
    {12, 1, {47, 48, 148}},
    {25, 2, {14, 15, 47, 48, 52, 104, 148, 149, 151, 153, 154, 197, 198, 201, 202}},
    {37, 3, {47, 48, 52, 148, 151}},
    {100, 1, {50, 51, 53, 54}},
};

std::vector<LoadGroup> remainderClassGroups() {
    std::vector<LoadGroup> groups;
    for (const PriceLoads& prices : remainderClassLoads) {
        LoadGroup group{"B" + std::to_string(prices.B) + "_T" + std::to_string(prices.T), {}};
        for (long long n : prices.loads) group.loads.push_back(Load{n, prices.B, prices.T});
        groups.push_back(group);
    }
    return groups;
}

std::vector<LoadGroup> chosenGroups() {
    std::vector<LoadGroup> groups;
    for (const auto& [B, T] : chosenPrices) {
        LoadGroup group{"B" + std::to_string(B) + "_T" + std::to_string(T), {}};
        for (long long n : chosenLoads) group.loads.push_back(Load{n, B, T});
        groups.push_back(group);
    }
    return groups;
}

// Random valid loads up to 300 units; half of them with prices near the ratio boundaries,
// where the programs disagree most. Fixed seeds, so every run checks the same loads.
long long inRange(std::mt19937_64& engine, long long low, long long high) {
    return low + static_cast<long long>(engine() % static_cast<std::uint64_t>(high - low + 1));
}

std::vector<LoadGroup> randomGroups() {
    constexpr int groupCount = 4;
    constexpr int loadsPerGroup = 12;
    std::vector<LoadGroup> groups;
    for (int index = 0; index < groupCount; ++index) {
        std::mt19937_64 engine(20261222 + index);
        LoadGroup group{"random_" + std::to_string(index), {}};
        for (int count = 0; count < loadsPerGroup; ++count) {
            const long long n = inRange(engine, 1, 300);
            long long B = 0, T = 0;
            if (count % 2 == 0) {
                B = inRange(engine, 2, 1000);
                T = inRange(engine, 1, B - 1);
            } else {
                T = inRange(engine, 1, 76);
                B = inRange(engine, 11 * T, 14 * T);
            }
            group.loads.push_back(Load{n, B, T});
        }
        groups.push_back(group);
    }
    return groups;
}

// Random valid loads up to 200 units with B within one unit of k T for k from 1 to 13 (every
// threshold "one large carrier against s small ones", equal prices included) or of 12.5 T.
std::vector<LoadGroup> ratioBoundaryGroups() {
    constexpr int groupCount = 4;
    constexpr int loadsPerGroup = 12;
    std::vector<LoadGroup> groups;
    for (int index = 0; index < groupCount; ++index) {
        std::mt19937_64 engine(20261223 + index);
        LoadGroup group{"ratio_boundary_" + std::to_string(index), {}};
        for (int count = 0; count < loadsPerGroup; ++count) {
            const long long n = inRange(engine, 1, 200);
            const long long T = inRange(engine, 2, 76);
            const long long near = count % 4 == 3 ? 25 * T / 2 : inRange(engine, 1, 13) * T;
            const long long B = std::max(near + inRange(engine, -1, 1), T + 1);
            group.loads.push_back(Load{n, B, T});
        }
        groups.push_back(group);
    }
    return groups;
}

class PropertyTest : public testing::TestWithParam<LoadGroup> {
  protected:
    // The programs allocate nothing, so under the sanitizers the leak check at the end of each
    // of these thousands of runs would only double their cost; the other tests keep it.
    static void SetUpTestSuite() {
        const char* current = std::getenv("ASAN_OPTIONS");
        const std::string options = current != nullptr ? std::string(current) + ":" : "";
        setenv("ASAN_OPTIONS", (options + "detect_leaks=0").c_str(), 1);
    }
};

TEST(DeclaredCorrect, TheDeclarationsNameSomeSolutionsCorrect) {
    ASSERT_EQ(declarationError(), "");
    EXPECT_FALSE(declaredCorrectCppSolutions().empty());
}

TEST_P(PropertyTest, AnswersKeepTheirRules) {
    for (const Load& load : GetParam().loads) checkLoad(load);
    std::cout << GetParam().name << ": " << GetParam().loads.size() << " loads, "
              << GetParam().loads.size() * checkedPrograms().size() << " runs checked\n";
}

std::string groupName(const testing::TestParamInfo<LoadGroup>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(ChosenLoads, PropertyTest, testing::ValuesIn(chosenGroups()), groupName);
INSTANTIATE_TEST_SUITE_P(RandomLoads, PropertyTest, testing::ValuesIn(randomGroups()), groupName);
INSTANTIATE_TEST_SUITE_P(RemainderClasses, PropertyTest, testing::ValuesIn(remainderClassGroups()),
                         groupName);
INSTANTIATE_TEST_SUITE_P(RatioBoundaries, PropertyTest, testing::ValuesIn(ratioBoundaryGroups()),
                         groupName);

}  // namespace
}  // namespace solutions
