// haul_qz_ok: the task "haul" in constant time, by comparing the prices per unit of capacity.
// When small carriers are strictly cheaper per unit (4 * B > 50 * T) it prints the cheaper of
// "all small" and "one large, the rest small", all small at equal prices; otherwise the cheaper
// of "n / 50 full large carriers plus small ones for the remainder" and "one large more, no
// small", the first at equal prices. It never tries one large carrier fewer, so for
// 12 * T < B <= 12.5 * T some loads get a dearer pair than the cheapest.
// Input:  "haul.in", "n B T" in any white space: the load, the price of a large carrier
//         (holds 50 units) and the price of a small carrier (holds 4 units).
// Output: "haul.out", one line "large small".
// Exit:   0 after an answer; 1 with one line on standard error when "haul.in" or "haul.out"
//         cannot be used. Outside 1 <= n <= 100000, 1 <= T < B <= 1000 the limit check aborts
//         and "haul.out" stays empty; its report names this file and line 20, so keep it there.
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
const char programName[] = "haul_qz_ok";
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

// Carriers of 4 units that hold `units` (units >= 0).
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
    checkLimits(n, B, T);

    // Within the limits every product stays below 2.5e7.
    const int allSmall = smallCarriersFor(n);
    const int smallBesideOneLarge = n >= 50 ? smallCarriersFor(n - 50) : 0;
    const int fullLarge = n / 50;
    const int smallForRemainder = smallCarriersFor(n % 50);

    // 4 large and 50 small carriers hold the same 200 units.
    int large = 0;
    int small = 0;
    if (4 * B > 50 * T) {
        if (B + smallBesideOneLarge * T < allSmall * T) {
            large = 1;
            small = smallBesideOneLarge;
        } else {
            large = 0;
            small = allSmall;
        }
    } else {
        if (B < smallForRemainder * T) {
            large = fullLarge + 1;
            small = 0;
        } else {
            large = fullLarge;
            small = smallForRemainder;
        }
    }

    if (std::printf("%d %d\n", large, small) < 0 || std::fclose(stdout) != 0) {
        return reportFileProblem(problemWriteOutput, errno);
    }
    return exitAnswered;
}
