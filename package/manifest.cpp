// Reading the test-set manifest.
#include "package/manifest.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "package/messages.h"

namespace package {
namespace {

// Digits only, of any length: "001" passes, "" and "1a" do not. The id becomes part of a file
// name, so this also keeps slashes and dots out of the paths built below.
bool isTestId(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::vector<TestCase> loadTestSet(const std::string& directory) {
    std::string manifestPath = (std::filesystem::path(directory) / "manifest.tsv").string();
    std::ifstream manifest(manifestPath, std::ios::binary);
    if (!manifest) throw TestSetError(messages::cannotReadFile(manifestPath));

    std::vector<TestCase> tests;
    std::map<std::string, int> firstLine;
    std::string line;
    int lineNumber = 0;
    while (std::getline(manifest, line)) {
        ++lineNumber;
        // Binary mode keeps the '\r' of a CRLF file, which would otherwise end up in planLine.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::size_t tab = line.find('\t');
        // Without a tab this takes the whole line, which the next check then refuses.
        std::string id = line.substr(0, tab);
        if (tab == std::string::npos || !isTestId(id)) {
            throw TestSetError(messages::badManifestLine(manifestPath, lineNumber));
        }
        // emplace keeps an existing entry, so `seen` still holds the first line. Ids compare as
        // text: "1" and "001" are two tests.
        auto [seen, isNew] = firstLine.emplace(id, lineNumber);
        if (!isNew) {
            throw TestSetError(
                messages::testListedTwice(manifestPath, lineNumber, id, seen->second));
        }
        TestCase test;
        test.id = id;
        // Only the first tab separates; later ones stay in the plan line.
        test.planLine = line.substr(tab + 1);
        test.inputPath = (std::filesystem::path(directory) / (id + ".in")).string();
        test.answerPath = (std::filesystem::path(directory) / (id + ".ans")).string();
        for (const std::string& path : {test.inputPath, test.answerPath}) {
            if (!std::filesystem::is_regular_file(path))
                throw TestSetError(messages::missingTestFile(path));
        }
        tests.push_back(test);
    }
    // Reached also when the manifest holds nothing but blank lines.
    if (tests.empty()) throw TestSetError(messages::emptyTestSet(manifestPath));
    return tests;
}

}  // namespace package
