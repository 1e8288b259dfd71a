// A few test cases written into a temporary directory as NNN.in and NNN.ans, with their plan
// lines, as the manifest would list them: for the tests of the rules about a case set.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "package/manifest.h"
#include "testing/child_process.h"

namespace package {

inline std::vector<TestCase> testsIn(const TemporaryDirectory& directory,
                                     const std::vector<std::pair<std::string, std::string>>& files,
                                     const std::vector<std::string>& planLines) {
    std::vector<TestCase> tests;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string id = "00" + std::to_string(i + 1);
        directory.write(id + ".in", files[i].first);
        directory.write(id + ".ans", files[i].second);
        tests.push_back(
            {id, planLines[i], directory.file(id + ".in"), directory.file(id + ".ans")});
    }
    return tests;
}

}  // namespace package
