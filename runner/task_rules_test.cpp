// Which task rules the real runner's commands apply: those problem.yaml names in task_rules,
// or --task-rules; a name no rules have, and rules that draw no stress inputs, are one line and
// exit code 2. On the package's own build, with its problem.yaml but for that one key.
#include <gtest/gtest.h>

#include <sstream>

#include "testing/child_process.h"

namespace {

// The package's problem.yaml with its task_rules line replaced by `rulesLine` (none when
// empty), put last; and the number of that line.
std::pair<std::string, int> problemWith(const std::string& rulesLine) {
    std::istringstream lines(readWholeFile(std::string(PACKAGE_DIR) + "/problem.yaml"));
    std::string text;
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("task_rules:", 0) == 0) continue;
        text += line + "\n";
        ++count;
    }
    if (!rulesLine.empty()) text += rulesLine + "\n";
    return {text, count + 1};
}

TEST(TaskRulesOfACommand, AreThoseProblemYamlNamesUnlessTheCommandLineNamesOthers) {
    const std::string notChecked =
        "note: the task's rules of the test set (layout, cheapest answers, loads, the statement's "
        "samples) are not checked (";
    struct Row {
        const char* name;
        const char* command;
        const char* rulesLine;  // in problem.yaml; empty: none
        std::vector<std::string> extra;
        int exitCode;
        std::string errors;   // whole; PROBLEM and LINE stand for the file and the line
        std::string noteEnd;  // of the note on the rules not checked; empty: no such note
    };
    const Row rows[] = {
        {"run, unknown rules",
         "run",
         "task_rules: haul2",
         {},
         2,
         "runner: PROBLEM:LINE: task_rules: no rules are named \"haul2\" (known: haul, none)\n",
         ""},
        {"stress, unknown rules",
         "stress",
         "task_rules: haul2",
         {},
         2,
         "runner stress: PROBLEM:LINE: task_rules: no rules are named \"haul2\" (known: haul, "
         "none)\n",
         ""},
        {"stress, no rules named",
         "stress",
         "",
         {},
         2,
         "runner stress: no stress inputs to draw: PROBLEM names no task_rules\n",
         ""},
        {"stress, the rules of no task",
         "stress",
         "task_rules: none",
         {},
         2,
         "runner stress: no stress inputs to draw: PROBLEM names the task rules \"none\", which "
         "draw none\n",
         ""},
        {"run, no rules named", "run", "", {}, 0, "", "PROBLEM names no task rules)"},
        {"run, the rules of no task named", "run", "task_rules: none", {}, 0, "",
         "PROBLEM names no task rules)"},
        {"run, no rules named but some given", "run", "", {"--task-rules", "haul"}, 0, "", ""},
        {"run, rules named but none given",
         "run",
         "task_rules: haul",
         {"--task-rules", "none"},
         0,
         "",
         "--task-rules none)"},
    };
    for (const Row& row : rows) {
        TemporaryDirectory directory;
        const auto [yaml, line] = problemWith(row.rulesLine);
        directory.write("problem.yaml", yaml);
        const std::string problem = directory.file("problem.yaml");
        std::vector<std::string> arguments = {row.command,  "--package", PACKAGE_DIR,
                                              "--build",    BUILD_DIR,   "--problem",
                                              problem,      "--work",    directory.file("work"),
                                              "--solution", "haul_scan"};
        if (std::string(row.command) == "run") {
            arguments.insert(arguments.end(),
                             {"--test", "1-3", "--report", directory.file("report.json")});
        } else {
            arguments.insert(arguments.end(), {"--runs", "20"});
        }
        arguments.insert(arguments.end(), row.extra.begin(), row.extra.end());
        const ChildResult run = runChild(RUNNER_PATH, arguments, "");

        auto filled = [&](std::string text) {
            for (std::size_t at; (at = text.find("PROBLEM")) != std::string::npos;)
                text.replace(at, 7, problem);
            for (std::size_t at; (at = text.find("LINE")) != std::string::npos;)
                text.replace(at, 4, std::to_string(line));
            return text;
        };
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name << ": " << run.errors;
        EXPECT_EQ(run.errors, filled(row.errors)) << row.name;
        if (row.exitCode != 0) {
            EXPECT_EQ(run.output, "") << row.name;
            continue;
        }
        const bool noted = run.output.find(notChecked) != std::string::npos;
        EXPECT_EQ(noted, !std::string(row.noteEnd).empty()) << row.name << ": " << run.output;
        if (noted) {
            EXPECT_NE(run.output.find(notChecked + filled(row.noteEnd) + "\n"), std::string::npos)
                << row.name << ": " << run.output;
        }
    }
}

}  // namespace
