// What a failed limit check of haul_qz or haul_qz_ok must look like from outside: the process
// aborted, one report line on standard error naming the condition, the source file and the
// line, and an empty "haul.out".
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "solutions/tests/solution_process.h"

namespace solutions {

inline const std::string limitCondition = "n >= 1 && n <= 100000 && T >= 1 && T < B && B <= 1000";

// `programName` is the name the process runs under, `sourceFile` and `line` those of the check.
inline void expectLimitCheckAbort(const ProcessEnd& end, const std::optional<std::string>& answer,
                                  const std::string& programName, const std::string& sourceFile,
                                  int line) {
    EXPECT_FALSE(end.exited) << "exit code " << end.exitCode;
    EXPECT_EQ(end.signalNumber, SIGABRT);
    EXPECT_EQ(answer, std::string()) << "\"haul.out\" must exist and be empty";

    // "<program>: <file>:<line>: <function>: Assertion `<condition>' failed." and nothing else.
    const std::string& report = end.errorText;
    const std::string start = programName + ": " + sourceFile + ":" + std::to_string(line) + ": ";
    const std::string finish = "Assertion `" + limitCondition + "' failed.\n";
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line expected: " << report;
    EXPECT_EQ(report.compare(0, start.size(), start), 0) << report;
    ASSERT_GE(report.size(), finish.size()) << report;
    EXPECT_EQ(report.compare(report.size() - finish.size(), finish.size(), finish), 0) << report;
}

}  // namespace solutions
