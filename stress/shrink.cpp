// Shrinking, a step at a time; each step tries its candidates in order, `jobs` at once.
#include "stress/shrink.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "task/load_rules.h"

namespace stress {

namespace {

constexpr int everyLoadUpTo = 100;
constexpr int everyLargePriceUpTo = 12;
constexpr int maxSteps = 1000;

bool lessPrices(const StressInput& a, const StressInput& b) {
    return std::tie(a.b, a.t) < std::tie(b.b, b.t);
}

// What is known of the inputs tried so far: a step never tries an input again, so the many
// small loads that do not fail are tried once, not at every step.
class KnownResults {
  public:
    // 1 fails, 0 does not, -1 unknown.
    int lookUp(const StressInput& input) const {
        const auto found = results_.find(key(input));
        return found == results_.end() ? -1 : found->second;
    }
    void remember(const StressInput& input, bool fails) { results_[key(input)] = fails; }

  private:
    static std::tuple<int, int, int> key(const StressInput& input) {
        return {input.n, input.b, input.t};
    }
    std::map<std::tuple<int, int, int>, bool> results_;
};

// One shrinking's search: what it asks of the failure, what it knows of the inputs tried, and
// how far it got. The result it builds is the shrinking's own, so a stop leaves the best input
// reached so far in it.
class ShrinkSearch {
  public:
    ShrinkSearch(const StressInput& failing, const FailurePredicate& stillFails, int jobs,
                 const std::function<bool()>& stopRequested)
        : stillFails_(stillFails),
          batchSize_(static_cast<std::size_t>(std::max(jobs, 1))),
          stopRequested_(stopRequested) {
        result_.input = failing;
        known_.remember(failing, true);
    }

    ShrinkResult& result() { return result_; }
    bool stopped() const { return result_.interrupted; }

    // The first candidate that fails, or -1 (also when stopped); unknown candidates are tried
    // in batches of `jobs`.
    int firstFailing(const std::vector<StressInput>& candidates);

    // The least value in (low, high] whose candidate fails, when the failure is monotone in it
    // (as a wrapped product is in T at a fixed ratio): `jobs` points of the range at a time,
    // each round keeping the part below the least failing point. `high` itself is known to
    // fail, and is the answer when stopped.
    int leastFailingValue(int low, int high,
                          const std::function<StressInput(int)>& candidateAt);

    // The input replaced by a smaller one that still fails: one step of the shrinking.
    void takeStep(const StressInput& smaller) {
        result_.input = smaller;
        result_.path.push_back(smaller);
        ++result_.steps;
    }

  private:
    bool stopNow() {
        if (stopRequested_ && stopRequested_()) result_.interrupted = true;
        return result_.interrupted;
    }
    // Judges the candidates at these positions, all at once on up to `jobs` threads.
    std::vector<char> judgeAll(const std::vector<StressInput>& candidates,
                               const std::vector<std::size_t>& positions);

    const FailurePredicate& stillFails_;
    const std::size_t batchSize_;
    const std::function<bool()>& stopRequested_;
    KnownResults known_;
    ShrinkResult result_;
};

std::vector<char> ShrinkSearch::judgeAll(const std::vector<StressInput>& candidates,
                                         const std::vector<std::size_t>& positions) {
    std::vector<char> fails(positions.size(), 0);
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < positions.size(); i = next++)
            fails[i] = stillFails_(candidates[positions[i]]);
    };
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < positions.size(); ++i) pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool) thread.join();
    result_.attempts += static_cast<int>(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        known_.remember(candidates[positions[i]], fails[i]);
    return fails;
}

int ShrinkSearch::firstFailing(const std::vector<StressInput>& candidates) {
    std::size_t start = 0;
    while (start < candidates.size()) {
        // The next batch: known candidates up to the first unknown ones, then `jobs` unknown.
        std::vector<std::size_t> batch;
        std::size_t end = start;
        for (; end < candidates.size() && batch.size() < batchSize_; ++end) {
            const int result = known_.lookUp(candidates[end]);
            if (result == 1 && batch.empty()) return static_cast<int>(end);
            if (result == 1) break;  // the unknown ones before it are tried first
            if (result == -1) batch.push_back(end);
        }
        if (batch.empty()) {
            start = end;
            continue;
        }
        if (stopNow()) return -1;
        const std::vector<char> fails = judgeAll(candidates, batch);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (fails[i]) return static_cast<int>(batch[i]);
        }
        start = batch.back() + 1;
    }
    return -1;
}

int ShrinkSearch::leastFailingValue(int low, int high,
                                    const std::function<StressInput(int)>& candidateAt) {
    const int points = static_cast<int>(batchSize_);
    while (high - low > 1) {
        std::vector<StressInput> candidates;
        std::vector<int> values;
        for (int i = 1; i <= points; ++i) {
            const int value =
                low + static_cast<int>(static_cast<long long>(high - low) * i / (points + 1));
            if (value <= low || value >= high || (!values.empty() && value == values.back()))
                continue;
            const StressInput candidate = candidateAt(value);
            if (!isValid(candidate)) continue;
            candidates.push_back(candidate);
            values.push_back(value);
        }
        if (candidates.empty()) break;
        const int found = firstFailing(candidates);
        if (stopped()) return high;
        if (found < 0) {
            low = values.back();
        } else {
            high = values[static_cast<std::size_t>(found)];
            if (found > 0) low = values[static_cast<std::size_t>(found) - 1];
        }
    }
    return high;
}

}  // namespace

namespace {

bool inBand(int n) { return load_rules::inMachineDependentBand({n, 2, 1}); }

// Better: outside the band before inside it, then the smaller load.
bool betterLoad(const StressInput& a, const StressInput& b) {
    return std::make_pair(inBand(a.n), a.n) < std::make_pair(inBand(b.n), b.n);
}

}  // namespace

std::vector<StressInput> smallerLoads(const StressInput& input) {
    std::set<int> loads;
    const int remainder = input.n % 100;
    const int hundreds = input.n / 100;
    if (input.n <= load_rules::largestSmallLoad) {
        for (int n = 1; n < input.n && n <= everyLoadUpTo; ++n) loads.insert(n);
    }
    // The structure of the answer repeats with n mod 100 (n mod 4 and n mod 50 together), so
    // the loads of the same remainder come first: a few small ones, then halving the distance.
    for (int j : {0, 1, 2, 5, 10, 20, 50, 99}) loads.insert(remainder + 100 * j);
    for (int step = 1; step <= hundreds; step *= 2) {
        loads.insert(remainder + 100 * (hundreds - step));
        loads.insert(remainder + 100 * (hundreds / step));
    }
    for (int down : {1, 2, 3, 4, 50, 100}) loads.insert(input.n - down);
    loads.insert(input.n / 2);
    // A failure that needs a large load stays at one: the large loads nearest the band.
    if (input.n >= static_cast<int>(load_rules::largestSmallLoad)) {
        const int lowest = static_cast<int>(load_rules::smallestLargeLoad);
        for (int j = 0; j < 8; ++j) loads.insert(lowest + remainder + 100 * j);
        for (int step = 1; lowest + 100 * step <= input.n; step *= 2)
            loads.insert(input.n - 100 * step);
    }
    std::vector<StressInput> candidates;
    for (int n : loads) {
        StressInput candidate{n, input.b, input.t};
        if (!isValid(candidate) || inBand(n) || candidate == input) continue;
        if (betterLoad(candidate, input)) candidates.push_back(candidate);
    }
    std::sort(candidates.begin(), candidates.end(), betterLoad);
    return candidates;
}

std::vector<StressInput> smallerPrices(const StressInput& input) {
    std::set<std::pair<int, int>> pairs;
    if (input.n <= load_rules::largestSmallLoad) {
        for (int b = 2; b <= everyLargePriceUpTo; ++b) {
            for (int t = 1; t < b; ++t) pairs.insert({b, t});
        }
    }
    // About the same ratio B / T with a smaller T: the ratio is what decides most answers. The
    // T tried are the small ones and fractions of the input's, not every one below it.
    std::set<int> smallPrices;
    for (int t = 1; t <= 10 && t <= input.t; ++t) smallPrices.insert(t);
    for (int k = 1; k < 16; ++k) smallPrices.insert(std::max(1, input.t * k / 16));
    for (int t : smallPrices) {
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

namespace {

// At about the same ratio B / T as `from`, with T = `t` (B above T).
StressInput atSameRatio(const StressInput& from, int t) {
    const long long scaled = static_cast<long long>(from.b) * t / from.t;
    return {from.n, static_cast<int>(std::max<long long>(scaled, t + 1)), t};
}

}  // namespace

ShrinkResult shrink(const StressInput& failing, const FailurePredicate& stillFails, int jobs,
                    const std::function<bool()>& stopRequested) {
    ShrinkSearch search(failing, stillFails, jobs, stopRequested);
    const ShrinkResult& result = search.result();
    for (bool changed = true; changed && result.steps < maxSteps;) {
        changed = false;
        // Straight toward small prices first: T at about the same ratio B / T, then B at that
        // T, each by a search over its range instead of a walk down it.
        const StressInput from = result.input;
        const int t = search.leastFailingValue(
            0, from.t, [&](int value) { return atSameRatio(from, value); });
        StressInput smaller = t == from.t ? from : atSameRatio(from, t);
        if (search.stopped()) {
            search.result().input = smaller;
            return search.result();
        }
        smaller.b = search.leastFailingValue(smaller.t, smaller.b, [&](int value) {
            return StressInput{smaller.n, value, smaller.t};
        });
        if (search.stopped()) {
            search.result().input = smaller;
            return search.result();
        }
        if (!(smaller == from)) {
            search.takeStep(smaller);
            changed = true;
        }
        for (auto candidatesOf : {smallerLoads, smallerPrices}) {
            for (;;) {
                const std::vector<StressInput> candidates = candidatesOf(result.input);
                const int found = search.firstFailing(candidates);
                if (search.stopped()) return search.result();
                if (found < 0) break;
                search.takeStep(candidates[static_cast<std::size_t>(found)]);
                changed = true;
            }
        }
    }
    return search.result();
}

}  // namespace stress
