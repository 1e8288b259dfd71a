// Shrinking, a step at a time; each step tries its candidates in order, `jobs` at once.
#include "stress/shrink.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

namespace stress {

namespace {

constexpr int maxSteps = 1000;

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
    ShrinkSearch(const StressInputs& inputs, const StressInput& failing,
                 const FailurePredicate& stillFails, int jobs,
                 const std::function<bool()>& stopRequested)
        : inputs_(inputs),
          stillFails_(stillFails),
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
    int leastFailingValue(const task::ValueSearch& range);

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

    const StressInputs& inputs_;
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

int ShrinkSearch::leastFailingValue(const task::ValueSearch& range) {
    int low = range.low, high = range.high;
    const int points = static_cast<int>(batchSize_);
    while (high - low > 1) {
        std::vector<StressInput> candidates;
        std::vector<int> values;
        for (int i = 1; i <= points; ++i) {
            const int value =
                low + static_cast<int>(static_cast<long long>(high - low) * i / (points + 1));
            if (value <= low || value >= high || (!values.empty() && value == values.back()))
                continue;
            const StressInput candidate = range.inputAt(value);
            if (!inputs_.isValid(candidate)) continue;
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

ShrinkResult shrink(const StressInputs& inputs, const StressInput& failing,
                    const FailurePredicate& stillFails, int jobs,
                    const std::function<bool()>& stopRequested) {
    ShrinkSearch search(inputs, failing, stillFails, jobs, stopRequested);
    ShrinkResult& result = search.result();
    const auto straightSearches = inputs.straightSearches();
    const auto steps = inputs.shrinkSteps();
    for (bool changed = true; changed && result.steps < maxSteps;) {
        changed = false;
        // The searches straight down first, each from where the one before left the input.
        const StressInput from = result.input;
        StressInput smaller = from;
        for (const auto& searchFrom : straightSearches) {
            const task::ValueSearch range = searchFrom(smaller);
            const int value = search.leastFailingValue(range);
            if (value != range.high) smaller = range.inputAt(value);
            if (search.stopped()) {
                result.input = smaller;
                return result;
            }
        }
        if (!(smaller == from)) {
            search.takeStep(smaller);
            changed = true;
        }
        for (const auto& candidatesOf : steps) {
            for (;;) {
                const std::vector<StressInput> candidates = candidatesOf(result.input);
                const int found = search.firstFailing(candidates);
                if (search.stopped()) return result;
                if (found < 0) break;
                search.takeStep(candidates[static_cast<std::size_t>(found)]);
                changed = true;
            }
        }
    }
    return result;
}

}  // namespace stress
