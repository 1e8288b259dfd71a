// haul_ends: the task "haul" by pricing only the ends of the range of large-carrier counts:
// none at all, and n / 50 - 1, n / 50 and ceil(n / 50), each with the fewest small carriers
// that hold the rest. A contestant's shortcut: it forgets that a single large carrier can beat
// the 13 small ones it replaces when small carriers are cheaper per unit.
// Input:  "haul.in", "n B T" in any white space: the load, the price of a large carrier
//         (holds 50 units) and the price of a small carrier (holds 4 units); no limits are
//         checked.
// Output: "haul.out", "large small".
// Exit:   0 after an answer; 1 with one line on standard error when "haul.in" or "haul.out"
//         cannot be used.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

enum ExitCode : int { exitAnswered = 0, exitFileProblem = 1 };

// Every text this program writes.
const char programName[] = "haul_ends";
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

    // 64-bit throughout: nothing bounds n, B and T here.
    const long long load = n;
    const long long fullLarge = load / 50;
    const long long counts[] = {0, fullLarge - 1, fullLarge, (load + 49) / 50};
    long long bestPrice = -1;
    int bestLarge = 0;
    int bestSmall = 0;
    for (long long large : counts) {
        if (large < 0) continue;
        const long long rest = load - 50 * large;
        const long long small = rest > 0 ? (rest + 3) / 4 : 0;
        const long long price = large * B + small * T;
        if (bestPrice < 0 || price < bestPrice) {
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
