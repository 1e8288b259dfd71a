// Implementation of the test-set test helpers.
#include "testset/test_support.h"

#include <sstream>

#include "testing/child_process.h"

namespace haul_testset {

namespace fs = std::filesystem;

// Reads a generated test set back into memory and works out an input's least price separately from
// load_rules. The manifest gives the names and their order, and each name leads to an input and an
// answer file.
std::vector<GeneratedTest> loadGeneratedTests(const fs::path& directory) {
    std::vector<GeneratedTest> tests;
    std::istringstream manifest(readWholeFile((directory / "manifest.tsv").string()));
    for (std::string line; std::getline(manifest, line);) {
        const std::size_t tab = line.find('\t');
        GeneratedTest test;
        // Without a tab the whole line becomes the name and the plan line stays empty.
        test.name = line.substr(0, tab);
        test.planLine = tab == std::string::npos ? "" : line.substr(tab + 1);
        test.input = readWholeFile((directory / (test.name + ".in")).string());
        test.answer = readWholeFile((directory / (test.name + ".ans")).string());
        tests.push_back(test);
    }
    return tests;
}

TaskValues parseTaskValues(const std::string& input) {
    std::istringstream in(input);
    TaskValues values;
    in >> values.load >> values.largePrice >> values.smallPrice;
    return values;
}

long long leastPrice(const TaskValues& values) {
    long long best = -1;
    // Stops after the first count that covers the load alone: 58 tries 0, 1 and 2, and a load of 0
    // tries just 0.
    for (long long large = 0; 50 * (large - 1) < values.load; ++large) {
        const long long rest = values.load - 50 * large;
        const long long small = rest > 0 ? (rest + 3) / 4 : 0;
        const long long price = large * values.largePrice + small * values.smallPrice;
        if (best < 0 || price < best) best = price;
    }
    return best;
}

}  // namespace haul_testset
