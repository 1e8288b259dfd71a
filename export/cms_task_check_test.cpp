// The check of a CMS task: a whole task passes, and each thing CMS's loader would take wrongly
// (a missing file or key, an extra test, scores that do not add up) is named in one line.
#include "export/cms_task_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "export/export_error.h"

namespace haul_export {
namespace {

// Runs checkCmsTask over a table of task trees and compares the whole text of the error. The trees
// start from this YAML and the files that taskWith adds, which together pass; other rows change
// one thing through replaced, without or withPlainChecker. The YAML describes three tests: test 0
// is public and a group worth 0, and the other two share a group worth 100. Rows find their text
// in it by exact match, so a change of spelling or spacing here must be carried into them.
const std::string wholeTaskYaml =
    "name: haul\n"
    "title: Haul\n"
    "n_input: 3\n"
    "time_limit: 1.0\n"
    "memory_limit: 256\n"
    "infile: haul.in\n"
    "outfile: haul.out\n"
    "public_testcases: \"0\"\n"
    "total_value: 100\n"
    "score_mode: max\n"
    "score_type: GroupSum\n"
    "score_type_parameters:\n"
    "  - [0, 1]\n"
    "  - [100, 2]\n";

// Only the YAML varies; the files always belong to three tests, matching "n_input: 3". A row that
// changes n_input therefore makes the two disagree.
FileTree taskWith(const std::string& yaml) {
    FileTree task;
    task.add("task.yaml", yaml);
    for (int i = 0; i < 3; ++i) {
        // The check looks only at the paths of the test files, so every test can hold the same
        // bytes.
        task.add("input/input" + std::to_string(i) + ".txt", "5 10 5\r\n");
        task.add("output/output" + std::to_string(i) + ".txt", "0 2\n");
    }
    // The literal is split because a hex escape takes in every hex digit that follows: in
    // "\x7fELF" the E would become part of the escape.
    task.add("check/checker", "\x7f" "ELF", true);
    task.add("statement/statement.pdf", "%PDF-1.5");
    return task;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // Without this throw, a row whose text is no longer in the YAML would go on with an unchanged
    // task. The rows are built outside the try below, so the exception fails the test instead of
    // being taken for a result.
    if (at == std::string::npos) throw std::logic_error("no " + from + " in the fixture");
    // Only the first occurrence is replaced. To drop a key, a row passes its line with the line
    // end and an empty replacement.
    return text.replace(at, from.size(), to);
}

// A tree without one of its files, rebuilt from the whole one.
FileTree without(const FileTree& whole, const std::string& path) {
    FileTree task;
    for (const auto& [name, file] : whole.files()) {
        // The executable flag has to be carried over: the checker is examined before the
        // statement, so the row without a statement would otherwise report a missing program.
        if (name != path) task.add(name, file.bytes, file.executable);
    }
    return task;
}

// The file is present but not marked as a program, which must give the same error as having no
// checker at all.
FileTree withPlainChecker(const FileTree& whole) {
    FileTree task = without(whole, "check/checker");
    task.add("check/checker", "not executable");
    return task;
}

TEST(CmsTaskCheck, RefusesEveryTaskTheLoaderWouldImportWrongly) {
    const FileTree whole = taskWith(wholeTaskYaml);
    struct Row {
        const char* name;
        FileTree task;
        std::string error;  // empty: the task passes
    };
    // The check stops at its first fault, so where one change causes several, the row expects the
    // one found first. With "n_input: 2" the groups also cover 3 tests instead of 2, but the extra
    // input file is met earlier. The group rows keep the other sum right: [99, 2] still covers 3
    // tests, and [100, 1] still gives 100 points.
    const Row rows[] = {
        {"a whole task", whole, ""},
        {"the samples not a group of their own",
         taskWith(replaced(wholeTaskYaml, "  - [0, 1]\n  - [100, 2]\n", "  - [100, 3]\n")), ""},
        {"an output missing", without(whole, "output/output1.txt"),
         "the task has no output/output1.txt, and CMS's import would fail half way"},
        {"an input missing", without(whole, "input/input2.txt"),
         "the task has no input/input2.txt, and CMS's import would fail half way"},
        {"a test beyond n_input", taskWith(replaced(wholeTaskYaml, "n_input: 3", "n_input: 2")),
         "the task holds input/input2.txt, beyond the 2 tests of n_input, which CMS would not "
         "import"},
        {"no time limit", taskWith(replaced(wholeTaskYaml, "time_limit: 1.0\n", "")),
         "task.yaml has no time_limit, and CMS would import the task without it"},
        {"an empty time limit", taskWith(replaced(wholeTaskYaml, "time_limit: 1.0", "time_limit:")),
         "task.yaml has no time_limit, and CMS would import the task without it"},
        {"a time limit of 0", taskWith(replaced(wholeTaskYaml, "time_limit: 1.0", "time_limit: 0")),
         "task.yaml: time_limit \"0\" is not a positive number"},
        {"no memory limit", taskWith(replaced(wholeTaskYaml, "memory_limit: 256\n", "")),
         "task.yaml has no memory_limit, and CMS would import the task without it"},
        {"a memory limit in words",
         taskWith(replaced(wholeTaskYaml, "memory_limit: 256", "memory_limit: lots")),
         "task.yaml: memory_limit \"lots\" is not a positive number"},
        {"no outfile", taskWith(replaced(wholeTaskYaml, "outfile: haul.out\n", "")),
         "task.yaml has no outfile, and CMS would import the task without it"},
        {"the last submission counting",
         taskWith(replaced(wholeTaskYaml, "score_mode: max", "score_mode: max_tokened_last")),
         "task.yaml: score_mode \"max_tokened_last\" is not \"max\", the rule that the best "
         "submission counts"},
        {"no score mode", taskWith(replaced(wholeTaskYaml, "score_mode: max\n", "")),
         "task.yaml has no score_mode, and CMS would import the task without it"},
        {"each test its share of the total",
         taskWith(replaced(wholeTaskYaml, "score_type: GroupSum", "score_type: Sum")),
         "task.yaml: score_type \"Sum\" is not GroupSum or GroupMin"},
        {"groups short of the total",
         taskWith(replaced(wholeTaskYaml, "[100, 2]", "[99, 2]")),
         "task.yaml: the groups of score_type_parameters give 99 points, not total_value 100"},
        {"groups short of the tests", taskWith(replaced(wholeTaskYaml, "[100, 2]", "[100, 1]")),
         "task.yaml: the groups of score_type_parameters cover 2 tests, not the 3 of n_input"},
        {"an empty group", taskWith(replaced(wholeTaskYaml, "[0, 1]", "[0, 0]")),
         "task.yaml: a group of score_type_parameters is not [points, count] with a count of 1 "
         "or more"},
        {"no groups",
         taskWith(replaced(wholeTaskYaml, "score_type_parameters:\n  - [0, 1]\n  - [100, 2]\n",
                           "")),
         "task.yaml has no score_type_parameters, and CMS would import the task without it"},
        {"a public test beyond the tests",
         taskWith(replaced(wholeTaskYaml, "public_testcases: \"0\"", "public_testcases: \"0,3\"")),
         "task.yaml: public_testcases names \"3\", not one of the tests 0 to 2 once"},
        {"a public test twice",
         taskWith(replaced(wholeTaskYaml, "public_testcases: \"0\"", "public_testcases: \"1,1\"")),
         "task.yaml: public_testcases names \"1\", not one of the tests 0 to 2 once"},
        {"no checker", without(whole, "check/checker"), "the task has no program check/checker"},
        {"a checker that is no program", withPlainChecker(whole),
         "the task has no program check/checker"},
        {"no statement", without(whole, "statement/statement.pdf"),
         "the task has no statement/statement.pdf, without which CMS's import fails"},
        {"no task.yaml", without(whole, "task.yaml"), "the export holds no task.yaml"},
        {"task.yaml a list", taskWith("- name\n"), "task.yaml is not a YAML map of keys: not a map"},
    };
    for (const Row& row : rows) {
        // Declared inside the loop so that each row starts empty; a task that passes leaves it so
        // and matches the empty expected text.
        std::string error;
        try {
            checkCmsTask(row.task);
        } catch (const ExportError& caught) {
            // Only ExportError is turned into text to compare. An exception of an unrelated type
            // leaves the loop and fails the test, and the remaining rows do not run.
            error = caught.what();
        }
        // EXPECT_EQ lets the later rows run after a mismatch, and the row's name tells which one
        // failed. As full texts are compared, rewording a message means changing its row as well.
        EXPECT_EQ(error, row.error) << row.name;
    }
}

}  // namespace
}  // namespace haul_export
