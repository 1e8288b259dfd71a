// haul_brute_swapped: the exhaustive search over both carrier counts, with the two prices
// swapped: each small carrier is charged the second input number and each large carrier the
// third. With B > T that makes the large carrier the cheaper one, so a valid input always gets
// ceil(n / 50) large carriers and no small one, after all (n + 1)^2 steps.
// Input:  "haul.in", "n B T" in any white space; no limits are checked.
// Output: "haul.out", one line "large small".
// Exit:   0 after an answer; 1 with one line on standard error when "haul.in" or "haul.out"
//         cannot be used.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

enum ExitCode : int { exitAnswered = 0, exitFileProblem = 1 };

// Every text this program writes.
const char programName[] = "haul_brute_swapped";
const char problemOpenInput[] = "cannot open \"haul.in\"";
const char problemReadInput[] = "cannot read \"haul.in\"";
const char problemNotThreeIntegers[] = "\"haul.in\" does not begin with three integers";
const char problemCreateOutput[] = "cannot create \"haul.out\"";
const char problemWriteOutput[] = "cannot write \"haul.out\"";

// Neither count goes past the task's largest load: a load beyond it costs no more steps than
// the largest valid one, and no loop counter can wrap.
constexpr int largestCount = 100000;

// One line on standard error, with the system's reason when there is one.
int reportFileProblem(const char* problem, int systemError) {
    if (systemError != 0) {
        std::fprintf(stderr, "%s: %s: %s\n", programName, problem, std::strerror(systemError));
    } else {
        std::fprintf(stderr, "%s: %s\n", programName, problem);
    }
    return exitFileProblem;
}

}  // namespace

int main() {
    if (std::freopen("haul.in", "rt", stdin) == nullptr) {
        return reportFileProblem(problemOpenInput, errno);
    }
    if (std::freopen("haul.out", "wt", stdout) == nullptr) {
        return reportFileProblem(problemCreateOutput, errno);
    }
    int n = 0, B = 0, T = 0;
    if (std::scanf("%d%d%d", &n, &B, &T) != 3) {
        if (std::ferror(stdin)) return reportFileProblem(problemReadInput, errno);
        return reportFileProblem(problemNotThreeIntegers, 0);
    }

    // Small count outer, large count inner, both ascending, every step taken; only a strictly
    // cheaper covering pair replaces the best. Prices are 64-bit: nothing bounds B and T here.
    // Capacities stay below 6e6.
    const int lastCount = n < largestCount ? n : largestCount;
    long long bestPrice = static_cast<long long>(n) * B;
    int bestLarge = 0;
    int bestSmall = n;
    for (int small = 0; small <= lastCount; ++small) {
        for (int large = 0; large <= lastCount; ++large) {
            if (4 * small + 50 * large < n) continue;
            const long long price =
                static_cast<long long>(small) * B + static_cast<long long>(large) * T;
            if (price < bestPrice) {
                bestPrice = price;
                bestLarge = large;
                bestSmall = small;
            }
        }
    }

    if (std::printf("%d %d\n", bestLarge, bestSmall) < 0 || std::fclose(stdout) != 0) {
        return reportFileProblem(problemWriteOutput, errno);
    }
    return exitAnswered;
}
