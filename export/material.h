// What every export is made from, read and checked once: the declarations, the judge form of
// the test data, the statements, the two judge-built programs, the adapted solutions, and a
// way to learn a solution's first failing test. Each format writes its tree from this alone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/file_tree.h"
#include "export/judge_verdicts.h"
#include "export/statement.h"
#include "isolation/sandbox.h"
#include "package/declarations.h"
#include "package/package_layout.h"
#include "package/test_manifest.h"

namespace haul_export {

struct ExportSolution {
    package::SolutionDeclaration declaration;
    std::string fileName;       // "haul_scan.cpp": the source's own name
    std::string adaptedSource;  // read from standard input, written to standard output
};

// The first failing test of a solution, in test order.
struct FirstFailure {
    std::string test;  // "001"
    JudgeVerdict verdict = JudgeVerdict::WrongAnswer;
};
// Nothing when the solution passes every test.
using FirstFailureFinder =
    std::function<std::optional<FirstFailure>(const package::SolutionDeclaration&)>;

struct ExportMaterial {
    package::ProblemDeclaration problem;
    std::vector<ExportSolution> solutions;  // in the order of submissions.yaml
    FileTree data;                          // data/sample/NNN.in|.ans, data/secret/NNN.in|.ans
    JudgeStatements statements;
    FileTree validatorProgram;  // a directory with `build`
    FileTree checkerProgram;
    FirstFailureFinder firstFailure;
};

// Throws ExportError (and the package's DeclarationError and TestSetError) with one line.
// From the layout: the declarations, the statement, the solution sources, the test set, the
// judge sources, and for the first-failure runs the solution programs, the checker and the
// export's work directory.
// The first-failure runs are made in `sandbox`.
ExportMaterial loadMaterial(const package::PackageLayout& layout,
                            const isolation::Sandbox& sandbox);

// The judge form of the tests: every CR LF line end becomes LF, and nothing else changes; the
// first tests must be the statement's samples and go to data/sample, the others to
// data/secret. Throws ExportError for a test whose LF form is not exactly that (a lone LF or a
// CR left), an answer with a CR, or a sample that differs from its test.
FileTree judgeTestData(const std::vector<package::TestCase>& tests,
                       const std::vector<StatementSample>& samples);
std::string lineFeedForm(const std::string& test);  // CR LF to LF

// Each declared solution's source (solutions/NAME.cpp or NAME.py), adapted.
std::vector<ExportSolution> adaptedSolutions(
    const std::vector<package::SolutionDeclaration>& declarations,
    const std::string& solutionSources);

}  // namespace haul_export
