// haul_qz: the task "haul" by exhaustive search over both carrier counts.
// Input:  "haul.in", "n B T" in any white space: the load, the price of a large carrier
//         (holds 50 units) and the price of a small carrier (holds 4 units).
// Output: "haul.out", "large small": a cheapest covering pair, fewest small carriers on ties.
// Exit:   0 after an answer; 1 with one line on standard error when "haul.in" or "haul.out"
//         cannot be used. Outside 1 <= n <= 100000, 1 <= T < B <= 1000 the limit check aborts
//         and "haul.out" stays empty; its report names this file and line 15, so keep it there.
#undef NDEBUG  // the limit check stays in every build, release included
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

static void checkLimits(int n, int B, int T) {
    assert(n >= 1 && n <= 100000 && T >= 1 && T < B && B <= 1000);
}

namespace {

enum ExitCode : int { exitAnswered = 0, exitFileProblem = 1 };

// Every text this program writes itself; the limit check's report is the runtime's.
const char programName[] = "haul_qz";
const char problemOpenInput[] = "cannot open \"haul.in\"";
const char problemReadInput[] = "cannot read \"haul.in\"";
const char problemNotThreeIntegers[] = "\"haul.in\" does not begin with three integers";
const char problemCreateOutput[] = "cannot create \"haul.out\"";
const char problemWriteOutput[] = "cannot write \"haul.out\"";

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
    checkLimits(n, B, T);

    // Every pair up to n of each kind: small count outer, large count inner, both ascending,
    // and only a strictly cheaper covering pair replaces the best, so the fewest small carriers
    // win a tie. Both loops run to their ends, all (n + 1)^2 steps, with no shortcut. Within the
    // limits every price stays below 2e8 and every capacity below 6e6.
    int bestPrice = n * T;
    int bestLarge = 0;
    int bestSmall = n;
    for (int small = 0; small <= n; ++small) {
        for (int large = 0; large <= n; ++large) {
            if (4 * small + 50 * large < n) continue;
            const int price = small * T + large * B;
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
