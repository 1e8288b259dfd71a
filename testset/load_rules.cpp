// The test set's rules about its loads.
#include "testset/load_rules.h"

#include <algorithm>

namespace load_rules {

// Finds the least price by trying each count of large carriers from none up to the first that
// covers the load alone: 0 to 2 for n = 58.
long long leastPrice(const Load& load) {
    long long best = -1;
    for (long long large = 0; large <= (load.n + 49) / 50; ++large) {
        long long rest = std::max(0LL, load.n - 50 * large);
        long long price = large * load.b + (rest + 3) / 4 * load.t;
        if (best < 0 || price < best) best = price;
    }
    return best;
}

std::vector<std::string> ruleBreaks(const std::vector<Load>&) { return {}; }

}  // namespace load_rules
