// haul_split_at12: the task "haul" by a closed form that reasons "a large carrier replaces 12
// small ones": when B < 12T it fills the load with large carriers (n / 50 of them with small
// ones for the rest, or one more large carrier), otherwise with small carriers (all small, or
// one large carrier and small ones for the rest), whichever of the two is cheaper. Right for
// B < 12T and for B >= 12.5T; between, the cheapest pair has many large carriers.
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
const char programName[] = "haul_split_at12";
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
    long long firstLarge, firstSmall, secondLarge, secondSmall;
    if (B < 12LL * T) {
        firstLarge = load / 50;
        firstSmall = (load % 50 + 3) / 4;
        secondLarge = load / 50 + 1;
        secondSmall = 0;
    } else {
        firstLarge = 0;
        firstSmall = (load + 3) / 4;
        secondLarge = 1;
        secondSmall = load > 50 ? (load - 50 + 3) / 4 : 0;
    }
    const bool secondCheaper =
        secondLarge * B + secondSmall * T < firstLarge * B + firstSmall * T;
    const int bestLarge = static_cast<int>(secondCheaper ? secondLarge : firstLarge);
    const int bestSmall = static_cast<int>(secondCheaper ? secondSmall : firstSmall);

    if (std::printf("%d %d\n", bestLarge, bestSmall) < 0 || std::fclose(stdout) != 0) {
        return reportFileProblem(problemWriteOutput, errno);
    }
    return exitAnswered;
}
