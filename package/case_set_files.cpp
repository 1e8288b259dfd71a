// A test set against its plan and its committed sums, and its repeats.
#include "package/case_set_files.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "package/messages.h"

namespace package {
namespace {

namespace fs = std::filesystem;

// Bounds the length of the text sumsMismatch returns; faults beyond it are counted, not named.
constexpr std::size_t sumsNamedAtMost = 5;

// Accepts manifest.tsv, or three digits with .in (6 characters, "001.in") or .ans (7, "001.ans").
// The length is checked first, because substr(3) and begin() + 3 need at least three characters.
bool isTestFileName(const std::string& name) {
    if (name == "manifest.tsv") return true;
    if (name.size() != 6 && name.size() != 7) return false;
    std::string extension = name.substr(3);
    return std::all_of(name.begin(), name.begin() + 3,
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           (extension == ".in" || extension == ".ans");
}

}  // namespace

std::vector<std::optional<std::size_t>> repeatedTests(const std::vector<std::string>& inputs) {
    std::vector<std::optional<std::size_t>> repeats(inputs.size());
    std::map<std::string, std::size_t> firstWithBytes;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // emplace leaves an entry that is already there untouched, so a third copy points to the
        // first one and not to the second: for inputs A, B, A, A the result is none, none, 0, 0.
        auto [first, isNew] = firstWithBytes.emplace(inputs[i], i);
        if (!isNew) repeats[i] = first->second;
    }
    return repeats;
}

// An empty string stands for a file that cannot be opened; a real sum has 64 digits, so the two
// cannot be confused.
std::string sha256OfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "";
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    char buffer[1 << 16];
    // The last, short read fails but still delivers bytes, which is why gcount is asked too. A
    // file of 70000 bytes gives 65536, then 4464 from a failed read, then 0, which ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        EVP_DigestUpdate(context, buffer, static_cast<std::size_t>(file.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    static const char* const hexDigits = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first, so byte 10 is written "0a", with its leading
        // zero.
        text += hexDigits[digest[i] >> 4];
        text += hexDigits[digest[i] & 15];
    }
    return text;
}

std::optional<std::string> sumsMismatch(const std::string& testSetDirectory,
                                        const std::string& sumsPath) {
    std::ifstream sumsFile(sumsPath, std::ios::binary);
    if (!sumsFile) return messages::cannotReadFile(sumsPath);
    std::map<std::string, std::string> committed;
    std::vector<std::string> faults;
    for (std::string line; std::getline(sumsFile, line);) {
        // "<64 hex digits>  <file name>", as sha256sum prints it
        if (line.size() < 67 || line.compare(64, 2, "  ") != 0) {
            // 67 is 64 digits, two spaces and a name of at least one character. A line that fails
            // this is noted and skipped, so the lines after it are still compared.
            faults.push_back(messages::sumsLineUnreadable(line));
            continue;
        }
        // When a name is listed twice, the later line's sum counts.
        committed[line.substr(66)] = line.substr(0, 64);
    }
    std::set<std::string> generated;
    std::error_code error;
    // With the error code given, a directory that cannot be opened yields no entries instead of
    // throwing, and each listed name is then reported missing.
    for (const fs::directory_entry& entry : fs::directory_iterator(testSetDirectory, error)) {
        std::string name = entry.path().filename().string();
        if (isTestFileName(name)) generated.insert(name);
    }
    // The map is sorted by name, so the faults come in a stable order: unreadable lines first,
    // then missing or differing files, then those not listed.
    for (const auto& [name, sum] : committed) {
        if (!generated.count(name)) {
            // A file that exists but cannot be read has the sum "", which matches no listed sum,
            // so it is reported as differing.
            faults.push_back(messages::sumsFileMissing(name));
        } else if (sha256OfFile((fs::path(testSetDirectory) / name).string()) != sum) {
            faults.push_back(messages::sumsFileDiffers(name));
        }
    }
    for (const std::string& name : generated) {
        if (!committed.count(name)) faults.push_back(messages::sumsFileNotListed(name));
    }
    if (faults.empty()) return std::nullopt;
    std::string named;
    for (std::size_t i = 0; i < faults.size() && i < sumsNamedAtMost; ++i)
        named += (i == 0 ? "" : ", ") + faults[i];
    // With 7 faults, five are named and andMore gets 2.
    if (faults.size() > sumsNamedAtMost)
        named += messages::andMore(faults.size() - sumsNamedAtMost);
    return named;
}

std::optional<std::string> planMismatch(const std::string& planPath,
                                        const std::vector<TestCase>& tests) {
    std::ifstream plan(planPath, std::ios::binary);
    if (!plan) return messages::cannotReadFile(planPath);
    std::vector<std::string> testLines;
    for (std::string line; std::getline(plan, line);) {
        // The search for a character other than blank or tab comes first, so line[0] is read only
        // on a line that has one. Only a '#' in the first column makes a comment; an indented one
        // is a test line.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        testLines.push_back(line);
    }
    // Runs to the longer of the two lists, so an extra line or an extra test at the end is found
    // as well. The first difference returns at once, since one inserted line shifts all that
    // follow.
    for (std::size_t i = 0; i < std::max(testLines.size(), tests.size()); ++i) {
        if (i >= testLines.size())
            return messages::planHasNoLineFor(tests[i].id, tests[i].planLine);
        if (i >= tests.size() || tests[i].planLine != testLines[i]) {
            std::string id = std::to_string(i + 1);
            // Pads to three digits like the test file names: index 1 gives "002", while "1000"
            // stays as it is. The id is built from the position because there may be no test here
            // to take it from.
            id.insert(0, id.size() < 3 ? 3 - id.size() : 0, '0');
            return messages::manifestDoesNotFollowPlan(id, testLines[i],
                                                       i < tests.size() ? tests[i].planLine : "");
        }
    }
    return std::nullopt;
}

}  // namespace package
