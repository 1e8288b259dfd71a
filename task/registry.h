// The task rules a package may name in problem.yaml (`task_rules: NAME`), found by name. A
// task's folder adds its rules here with one row; "none" names the rules of no task, which
// keep only what every package keeps (no test repeats another) and draw no stress inputs.
#pragma once

#include <string>
#include <vector>

#include "package/declarations.h"
#include "task/task_rules.h"

namespace task {

// Every name, "none" last.
std::vector<std::string> taskRulesNames();

// The rules of that name; nothing when none has it.
const TaskRules* taskRulesNamed(const std::string& name);

// The rules the declaration names, or those of no task when it names none. Throws
// package::DeclarationError naming the file, the line and the known names when no rules have
// the name it gives.
const TaskRules& taskRulesOf(const package::ProblemDeclaration& problem,
                             const std::string& problemPath);

}  // namespace task
