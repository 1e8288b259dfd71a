// haul_int_compare: the task "haul" by comparing the prices per unit on the whole load,
// 4 * n * B against 50 * n * T, then pricing the counts near n / 50 when large carriers are at
// most as dear per unit, and none or one large carrier otherwise. Right in every branch, but
// the products are 32-bit int: 50 * n * T passes 2^31 once n * T passes 42.9 million, and
// the wrapped comparison sends loads to the small-carrier branch.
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
const char programName[] = "haul_int_compare";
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

    // Each candidate large count gets the fewest small carriers that hold the rest.
    long long bestPrice = -1;
    int bestLarge = 0;
    int bestSmall = 0;
    auto consider = [&](long long large, long long small) {
        if (large < 0) return;
        const long long price = large * B + small * T;
        if (bestPrice < 0 || price < bestPrice) {
            bestPrice = price;
            bestLarge = static_cast<int>(large);
            bestSmall = static_cast<int>(small);
        }
    };
    auto smallFor = [](long long rest) { return rest > 0 ? (rest + 3) / 4 : 0; };

    // The contestant's products in int. They are formed in unsigned and brought back to int,
    // which wraps them exactly as the int products wrap on the judge's machine, without the
    // undefined behaviour that a sanitizer would stop.
    const int largeSide =
        static_cast<int>(4u * static_cast<unsigned>(n) * static_cast<unsigned>(B));
    const int smallSide =
        static_cast<int>(50u * static_cast<unsigned>(n) * static_cast<unsigned>(T));
    const bool largeCheaper = largeSide <= smallSide;

    const long long load = n;
    const long long fullLarge = load / 50;
    if (largeCheaper) {
        consider(fullLarge - 1, smallFor(load - 50 * (fullLarge - 1)));
        consider(fullLarge, smallFor(load - 50 * fullLarge));
        consider(fullLarge + 1, 0);
    } else {
        consider(0, smallFor(load));
        consider(1, smallFor(load - 50));
    }

    if (std::printf("%d %d\n", bestLarge, bestSmall) < 0 || std::fclose(stdout) != 0) {
        return reportFileProblem(problemWriteOutput, errno);
    }
    return exitAnswered;
}
