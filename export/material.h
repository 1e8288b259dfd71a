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
#include "package/declarations.h"
#include "package/package_layout.h"
#include "package/manifest.h"

namespace haul_export {

struct ExportSolution {
    package::SolutionDeclaration declaration;
    std::string fileName;       // "haul_scan.cpp": the source's own name
    std::string adaptedSource;  // read from standard input, written to standard output
};

// A test as the package holds it, for a format that takes the task's own form.
struct OriginalTest {
    std::string id;      // "001"
    std::string input;   // its bytes, CR LF kept
    std::string answer;  // the jury's answer
    std::string planLine;  // the line of the test plan that made it
};

struct ExportMaterial {
    package::ProblemDeclaration problem;
    std::vector<ExportSolution> solutions;  // in the order of submissions.yaml
    FileTree data;                          // data/sample/NNN.in|.ans, data/secret/NNN.in|.ans
    JudgeStatements statements;
    std::string solutionSlides;  // statement/solution.md as slides (solutionSlides)
    std::string validatorSource;        // each a program in one source file
    std::string outputValidatorSource;  // (export/judge_programs.h)
    std::string cmsCheckerSource;
    std::string generatorSource;
    std::vector<OriginalTest> originalTests;  // in test order; the first ones are the samples
    std::size_t sampleCount = 0;
    // Made with the machine's tools when a format asks: the checker of CMS, compiled from
    // cmsCheckerSource, and the statement's PDF. Throw ExportError.
    std::function<std::string()> buildCmsChecker;
    std::function<std::string()> renderStatementPdf;
};

// The solution description beside the statement: statement/solution.md.
std::string solutionDescriptionPath(const std::string& statement);

// A solution declared as one that may not compile is left out: a judge compiles its own copy.
bool isLeftOut(const package::SolutionDeclaration& declaration);

// Throws ExportError (and the package's DeclarationError and TestSetError) with one line.
// From the layout: the declarations, the statement and the solution description beside it, the
// solution sources, the test set and the judge sources.
ExportMaterial loadMaterial(const package::PackageLayout& layout);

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
