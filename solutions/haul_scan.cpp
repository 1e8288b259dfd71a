// haul_scan: the task "haul" by trying every small-carrier count from 0 to ceil(n / 4), each
// with the fewest large carriers that hold the rest of the load.
// Input:  "haul.in", "n B T" in any white space: the load, the price of a large carrier
//         (holds 50 units) and the price of a small carrier (holds 4 units); no limits are
//         checked.
// Output: "haul.out", "large small": a cheapest covering pair, fewest small carriers on ties.
// Exit:   0 after an answer; 1 with one line on standard error when "haul.in" or "haul.out"
//         cannot be used.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

enum ExitCode : int { exitAnswered = 0, exitFileProblem = 1 };

// Every text this program writes.
const char programName[] = "haul_scan";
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

    // 64-bit throughout: nothing bounds n, B and T here, and (n + 3) / 4 must not wrap for
    // the largest n. Every count still fits 32 bits.
    const long long lastSmall = (static_cast<long long>(n) + 3) / 4;
    long long bestPrice = static_cast<long long>(n) * T;
    int bestLarge = 0;
    int bestSmall = n;
    for (long long small = 0; small <= lastSmall; ++small) {
        // The last count may hold up to 3 units more than the load: then no large carrier.
        const long long rest = n - 4 * small;
        const long long large = rest >= 0 ? (rest + 49) / 50 : 0;
        const long long price = large * B + small * T;
        if (price < bestPrice) {
            bestPrice = price;
            bestLarge = static_cast<int>(large);
            bestSmall = static_cast<int>(small);
        }
    }

    if (std::printf("%d %d\n", bestLarge, bestSmall) < 0 || std::fclose(stdout) != 0) {
        return reportFileProblem(problemWriteOutput, errno);
    }
    return exitAnswered;
}
