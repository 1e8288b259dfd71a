// haul_greedy_roundup: the task "haul" in constant time, by the kind of carrier that is cheaper
// per unit of capacity. When small carriers are strictly cheaper per unit (4 * B > 50 * T) the
// answer is all small carriers, without pricing anything else; otherwise the cheaper of
// "n / 50 full large carriers plus small ones for the remainder" and "one large more, no
// small", the first at equal prices.
// Input:  "haul.in", "n B T" in any white space: the load, the price of a large carrier
//         (holds 50 units) and the price of a small carrier (holds 4 units); no limits are
//         checked.
// Output: "haul.out", one line "large small".
// Exit:   0 after an answer; 1 with one line on standard error when "haul.in" or "haul.out"
//         cannot be used.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

enum ExitCode : int { exitAnswered = 0, exitFileProblem = 1 };

// Every text this program writes.
const char programName[] = "haul_greedy_roundup";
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

// Carriers of 4 units that hold `units`; for a negative load the result is merely defined.
int smallCarriersFor(int units) { return units / 4 + (units % 4 != 0 ? 1 : 0); }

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

    // Products are 64-bit: nothing bounds B and T here. The counts fit 32 bits for any n.
    const int allSmall = smallCarriersFor(n);
    const int fullLarge = n / 50;
    const int smallForRemainder = smallCarriersFor(n % 50);

    // 4 large and 50 small carriers hold the same 200 units.
    int large = 0;
    int small = 0;
    if (4LL * B > 50LL * T) {
        large = 0;
        small = allSmall;
    } else if (B < static_cast<long long>(smallForRemainder) * T) {
        large = fullLarge + 1;
        small = 0;
    } else {
        large = fullLarge;
        small = smallForRemainder;
    }

    if (std::printf("%d %d\n", large, small) < 0 || std::fclose(stdout) != 0) {
        return reportFileProblem(problemWriteOutput, errno);
    }
    return exitAnswered;
}
