// Shrinking, a step at a time; each step tries its candidates in order, `jobs` at once.
#include "stress/shrink.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace stress {

namespace {

constexpr int everyLoadUpTo = 100;
constexpr int everyLargePriceUpTo = 20;
constexpr int maxSteps = 1000;

bool lessLoad(const StressInput& a, const StressInput& b) { return a.n < b.n; }

bool lessPrices(const StressInput& a, const StressInput& b) {
    return std::tie(a.b, a.t) < std::tie(b.b, b.t);
}

// The first candidate that fails, or -1; candidates are tried in batches of `jobs`.
int firstFailing(const std::vector<StressInput>& candidates, const FailurePredicate& stillFails,
                 int jobs, int& attempts, const std::function<bool()>& stopRequested,
                 bool& stopped) {
    const std::size_t batch = static_cast<std::size_t>(std::max(jobs, 1));
    for (std::size_t start = 0; start < candidates.size(); start += batch) {
        if (stopRequested && stopRequested()) {
            stopped = true;
            return -1;
        }
        const std::size_t end = std::min(candidates.size(), start + batch);
        std::vector<char> fails(end - start, 0);
        std::atomic<std::size_t> next{start};
        auto worker = [&] {
            for (std::size_t i = next++; i < end; i = next++) fails[i - start] = stillFails(candidates[i]);
        };
        std::vector<std::thread> pool;
        for (std::size_t i = 1; i < end - start; ++i) pool.emplace_back(worker);
        worker();
        for (std::thread& thread : pool) thread.join();
        attempts += static_cast<int>(end - start);
        for (std::size_t i = start; i < end; ++i) {
            if (fails[i - start]) return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

std::vector<StressInput> smallerLoads(const StressInput& input) {
    std::set<int> loads;
    for (int n = 1; n < input.n && n <= everyLoadUpTo; ++n) loads.insert(n);
    // The structure of the answer repeats with n mod 100 (n mod 4 and n mod 50 together).
    const int remainder = input.n % 100;
    const int hundreds = input.n / 100;
    for (int step = 1; step <= hundreds; step *= 2) {
        loads.insert(remainder + 100 * (hundreds - step));
        loads.insert(remainder + 100 * (hundreds / step));
    }
    for (int j = 1; j <= 10; ++j) loads.insert(remainder + 100 * j);
    for (int down : {1, 2, 3, 4, 50, 100}) loads.insert(input.n - down);
    loads.insert(input.n / 2);
    std::vector<StressInput> candidates;
    for (int n : loads) {
        StressInput candidate{n, input.b, input.t};
        if (n < input.n && isValid(candidate)) candidates.push_back(candidate);
    }
    std::sort(candidates.begin(), candidates.end(), lessLoad);
    return candidates;
}

std::vector<StressInput> smallerPrices(const StressInput& input) {
    std::set<std::pair<int, int>> pairs;
    for (int b = 2; b <= everyLargePriceUpTo; ++b) {
        for (int t = 1; t < b; ++t) pairs.insert({b, t});
    }
    // About the same ratio B / T with a smaller T: the ratio is what decides most answers.
    for (int t = 1; t <= input.t; ++t) {
        const int scaled = static_cast<int>(static_cast<long long>(input.b) * t / input.t);
        for (int b = scaled - 1; b <= scaled + 2; ++b) pairs.insert({b, t});
    }
    for (int down = 1; down <= 3; ++down) {
        pairs.insert({input.b - down, input.t});
        pairs.insert({input.b, input.t - down});
    }
    std::vector<StressInput> candidates;
    for (const auto& [b, t] : pairs) {
        StressInput candidate{input.n, b, t};
        if (isValid(candidate) && lessPrices(candidate, input)) candidates.push_back(candidate);
    }
    std::sort(candidates.begin(), candidates.end(), lessPrices);
    return candidates;
}

ShrinkResult shrink(const StressInput& failing, const FailurePredicate& stillFails, int jobs,
                    const std::function<bool()>& stopRequested) {
    ShrinkResult result;
    result.input = failing;
    for (bool changed = true; changed && result.steps < maxSteps;) {
        changed = false;
        for (auto candidatesOf : {smallerLoads, smallerPrices}) {
            for (;;) {
                const std::vector<StressInput> candidates = candidatesOf(result.input);
                const int found = firstFailing(candidates, stillFails, jobs, result.attempts,
                                               stopRequested, result.interrupted);
                if (result.interrupted) return result;
                if (found < 0) break;
                result.input = candidates[static_cast<std::size_t>(found)];
                ++result.steps;
                changed = true;
            }
        }
    }
    return result;
}

}  // namespace stress
