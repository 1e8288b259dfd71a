// haul_round_above8: the task "haul" by pricing the few large-carrier counts that can be
// cheapest (none, one, n / 50 - 1, n / 50 and n / 50 + 1), each with the fewest small carriers
// for the rest. The contestant reasoned "up to 8 units left, two small carriers are always
// cheaper than another large one" and prices n / 50 + 1 only when more than 8 units are left:
// wrong when 5 to 8 units are left and B < 2T.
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
const char programName[] = "haul_round_above8";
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

    const long long load = n;
    const long long fullLarge = load / 50;
    consider(0, smallFor(load));
    consider(1, smallFor(load - 50));
    consider(fullLarge - 1, smallFor(load - 50 * (fullLarge - 1)));
    consider(fullLarge, smallFor(load - 50 * fullLarge));
    if (load % 50 > 8) consider(fullLarge + 1, 0);

    if (std::printf("%d %d\n", bestLarge, bestSmall) < 0 || std::fclose(stdout) != 0) {
        return reportFileProblem(problemWriteOutput, errno);
    }
    return exitAnswered;
}
