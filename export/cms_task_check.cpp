// The check of a CMS task folder.
#include "export/cms_task_check.h"

#include <yaml-cpp/yaml.h>

#include <set>
#include <sstream>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

// Stops at the first fault by throwing ExportError and returns quietly when it finds none.
// checkCmsTask parses task.yaml, then takes the test count from n_input and passes it to the
// checks of the test files, the public tests and the score groups, so that count must be read and
// known to be at least 1 before they run. None of the checks changes the tree.
const char* const taskFile = "task.yaml";

const YAML::Node requiredKey(const YAML::Node& task, const char* key) {
    const YAML::Node value = task[key];
    // An absent key gives an invalid node, on which IsNull would throw, so the test for absence
    // comes first. A key with nothing after it, as in "time_limit:", is null and counts as absent.
    if (!value || value.IsNull()) throw ExportError(messages::cmsKeyMissing(key));
    if (!value.IsScalar()) throw ExportError(messages::cmsKeyNotValue(key));
    return value;
}

double positiveNumber(const YAML::Node& task, const char* key) {
    const YAML::Node value = requiredKey(task, key);
    double number = 0;
    // decode returns false on bad text, where as<double>() would throw a YAML exception outside
    // the try of checkCmsTask. The form !(number > 0) refuses NaN too, which number <= 0 would let
    // through.
    if (!YAML::convert<double>::decode(value, number) || !(number > 0))
        throw ExportError(messages::cmsKeyNotPositive(key, value.Scalar()));
    return number;
}

// Zero passes, since a group may be worth 0 points and tests are numbered from 0; a caller that
// needs at least 1 checks that itself.
long long wholeNumber(const YAML::Node& node, const std::string& what) {
    long long number = 0;
    if (!node.IsScalar() || !YAML::convert<long long>::decode(node, number) || number < 0)
        throw ExportError(messages::cmsNotWholeNumber(what));
    return number;
}

void checkTestFiles(const FileTree& task, long long tests) {
    std::set<std::string> expected;
    for (long long i = 0; i < tests; ++i) {
        for (const std::string kind : {"input", "output"}) {
            const std::string path = kind + "/" + kind + std::to_string(i) + ".txt";
            if (task.files().count(path) == 0) throw ExportError(messages::cmsTestFileMissing(path));
            expected.insert(path);
        }
    }
    // The other direction: whatever lies under input/ or output/ must be one of the expected
    // paths. With n_input 2, input/input2.txt is refused.
    for (const auto& [path, file] : task.files()) {
        const bool testFile = path.rfind("input/", 0) == 0 || path.rfind("output/", 0) == 0;
        if (testFile && expected.count(path) == 0)
            throw ExportError(messages::cmsTestFileExtra(path, tests));
    }
}

void checkPublicTests(const YAML::Node& task, long long tests) {
    const std::string list = requiredKey(task, "public_testcases").Scalar();
    std::set<long long> seen;
    std::istringstream items(list);
    // An empty quoted list gives no items and passes as a task without public tests; the empty
    // item in "0,,1" is refused by wholeNumber.
    for (std::string item; std::getline(items, item, ',');) {
        const long long index = wholeNumber(YAML::Node(item), "public_testcases " + item);
        // insert reports false for an index already seen, so "1,1" fails at its second item.
        if (index >= tests || !seen.insert(index).second)
            throw ExportError(messages::cmsBadPublicTest(item, tests));
    }
}

// Each group is [points, count] over the next count tests; a correct solution gets every
// group's points, so they must add up to the whole score, and the groups must cover each test
// once.
void checkScoring(const YAML::Node& task, long long tests) {
    const std::string mode = requiredKey(task, "score_mode").Scalar();
    if (mode != "max") throw ExportError(messages::cmsScoreModeNotMax(mode));
    const std::string type = requiredKey(task, "score_type").Scalar();
    if (type != "GroupSum" && type != "GroupMin")
        throw ExportError(messages::cmsScoreTypeUnknown(type));
    const long long total = wholeNumber(requiredKey(task, "total_value"), "total_value");
    // Looked up directly because requiredKey refuses anything but a scalar, and this value is a
    // sequence.
    const YAML::Node groups = task["score_type_parameters"];
    if (!groups || !groups.IsSequence() || groups.size() == 0)
        throw ExportError(messages::cmsKeyMissing("score_type_parameters"));
    long long points = 0;
    long long covered = 0;
    for (const YAML::Node& group : groups) {
        if (!group.IsSequence() || group.size() != 2)
            throw ExportError(messages::cmsGroupNotPair());
        points += wholeNumber(group[0], "a group's points");
        const long long count = wholeNumber(group[1], "a group's test count");
        if (count == 0) throw ExportError(messages::cmsGroupNotPair());
        covered += count;
    }
    // For [0, 1] and [100, 2], covered is 1 + 2 = 3 and points is 0 + 100 = 100. When both sums
    // are wrong, the coverage is the one reported.
    if (covered != tests) throw ExportError(messages::cmsGroupsCover(covered, tests));
    if (points != total) throw ExportError(messages::cmsGroupsScore(points, total));
}

}  // namespace

void checkCmsTask(const FileTree& task) {
    if (task.files().count(taskFile) == 0) throw ExportError(messages::notInTree(taskFile));
    YAML::Node yaml;
    try {
        yaml = YAML::Load(task.at(taskFile).bytes);
    } catch (const YAML::Exception& error) {
        throw ExportError(messages::cmsTaskNotYaml(error.what()));
    }
    // The checks below look values up by key, so a list or an empty document has to be turned away
    // here.
    if (!yaml.IsMap()) throw ExportError(messages::cmsTaskNotYaml("not a map"));
    for (const char* key : {"name", "title", "infile", "outfile"}) requiredKey(yaml, key);
    positiveNumber(yaml, "time_limit");
    positiveNumber(yaml, "memory_limit");
    const long long tests = wholeNumber(requiredKey(yaml, "n_input"), "n_input");
    if (tests == 0) throw ExportError(messages::cmsKeyNotPositive("n_input", "0"));
    checkTestFiles(task, tests);
    checkPublicTests(yaml, tests);
    checkScoring(yaml, tests);
    for (const char* program : {"check/checker"}) {
        const auto found = task.files().find(program);
        // The test against end() must come first, since found may be dereferenced only when the
        // file exists.
        if (found == task.files().end() || !found->second.executable)
            throw ExportError(messages::cmsProgramMissing(program));
    }
    if (task.files().count("statement/statement.pdf") == 0)
        throw ExportError(messages::cmsStatementMissing());
}

}  // namespace haul_export
