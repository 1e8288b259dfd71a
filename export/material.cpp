// Reading and checking what the exports are made from.
#include "export/material.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "export/adapted_solution.h"
#include "export/export_error.h"
#include "export/judge_programs.h"
#include "export/messages.h"
#include "export/tool_run.h"
#include "host/directories.h"
#include "package/file_bytes.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// Turns the empty optional of package::fileBytes into an ExportError that names the path, so
// callers here can use the result without a check of their own.
std::string readFile(const std::string& path) {
    std::optional<std::string> bytes = package::fileBytes(path);
    if (!bytes) throw ExportError(messages::cannotRead(path));
    return *bytes;
}

// Adds a CR before every LF without looking at what precedes it: "5\n" becomes "5\r\n", but
// "5\r\n" would become "5\r\r\n". It therefore belongs on text already in LF form, as
// judgeTestData uses it.
std::string carriageReturnForm(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// The short name is a directory name of every export and of its zip.
bool isShortName(const std::string& name) {
    // An empty name would pass the loop below, which then has no character to refuse.
    if (name.empty()) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// The same bytes at every run: no time stamps, and the date pdfTeX would read fixed.
const char* const fixedSourceDate = "SOURCE_DATE_EPOCH=946684800";

// The machine's tools, found on the path: the C++ compiler that the formats promise a judge,
// and TeX's pdflatex.
const char* const compiler = "c++";
const char* const pdflatex = "pdflatex";

// Returns the program as bytes rather than as a path, so nothing the caller keeps depends on the
// scratch directory.
std::string compiledCmsChecker(const std::string& source) {
    const host::ScratchDirectory scratch("haul-export-");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the compiler opens the file. A named stream would need closing first.
    std::ofstream(fs::path(scratch.path()) / "checker.cpp", std::ios::binary) << source;
    // Static, as CMS runs it in its sandbox on machines that may lack our libraries; stripped
    // and with a fixed seed, so that the program is the same at every build.
    runTool({compiler, "-std=c++17", "-O2", "-static", "-s", "-frandom-seed=haul", "checker.cpp",
             "-o", "checker"},
            scratch.path());
    const fs::path built = fs::path(scratch.path()) / "checker";
    // Checked apart from the tool's own failure, so that a run that raised no error but left no
    // program gets a message of its own.
    if (!fs::is_regular_file(built)) throw ExportError(messages::noCmsCheckerBuilt());
    return readFile(built.string());
}

std::string renderedPdf(const std::string& document) {
    const host::ScratchDirectory scratch("haul-export-");
    std::ofstream(fs::path(scratch.path()) / "statement.tex", std::ios::binary) << document;
    // One pass only: a document with cross references or a table of contents would need a second
    // run to resolve them. The options keep TeX from waiting for an answer at an error and stop it
    // at the first one; FORCE_SOURCE_DATE extends the fixed date to TeX's own date primitives,
    // such as \year.
    runTool({pdflatex, "-interaction=nonstopmode", "-halt-on-error", "statement.tex"},
            scratch.path(), {fixedSourceDate, "FORCE_SOURCE_DATE=1"});
    const fs::path pdf = fs::path(scratch.path()) / "statement.pdf";
    if (!fs::is_regular_file(pdf)) throw ExportError(messages::noStatementPdf());
    return readFile(pdf.string());
}

}  // namespace

// Replaces the last component of the path only: "statement/problem.md" gives
// "statement/solution.md", and a bare file name gives "solution.md".
std::string solutionDescriptionPath(const std::string& statement) {
    return (fs::path(statement).parent_path() / "solution.md").string();
}

std::string lineFeedForm(const std::string& test) {
    std::string result;
    for (std::size_t i = 0; i < test.size(); ++i) {
        // Drops a CR only when an LF follows directly, so "5\r\r\n" becomes "5\r\n" and a CR at
        // the very end stays. Such leftovers are what judgeTestData looks for.
        if (test[i] == '\r' && i + 1 < test.size() && test[i + 1] == '\n') continue;
        result += test[i];
    }
    return result;
}

FileTree judgeTestData(const std::vector<package::TestCase>& tests,
                       const std::vector<StatementSample>& samples) {
    // The loop below runs over the tests, so a surplus sample would otherwise never be compared
    // with anything.
    if (samples.size() > tests.size())
        throw ExportError(messages::moreSamplesThanTests(samples.size()));
    FileTree data;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const package::TestCase& test = tests[i];
        const std::string original = readFile(test.inputPath);
        // Both halves of the check below are needed. For "1\n2\r\n" the way back gives
        // "1\r\n2\r\n", which differs from the original, so the lone LF is found. For "1\r2\r\n"
        // the way back gives the original again, and only the search for a CR finds the stray one.
        const std::string input = lineFeedForm(original);
        // The judge's validator puts every CR back before each LF; that must give our test.
        if (carriageReturnForm(input) != original || input.find('\r') != std::string::npos) {
            throw ExportError(messages::testNotCrLf(test.inputPath));
        }
        // Answers are checked but not converted: they must already be in LF form, and they are
        // exported byte for byte.
        const std::string answer = readFile(test.answerPath);
        if (answer.find('\r') != std::string::npos) {
            throw ExportError(messages::answerHasCr(test.answerPath));
        }
        // Position alone makes a test a sample: with two samples, the tests at index 0 and 1 go to
        // data/sample and the rest to data/secret. Reordering the test set therefore needs the
        // same change in the statement.
        const bool sample = i < samples.size();
        if (sample && (samples[i].input != input || samples[i].output != answer)) {
            throw ExportError(messages::sampleDiffers(i + 1, test.id));
        }
        const std::string directory = sample ? "data/sample/" : "data/secret/";
        data.add(directory + test.id + ".in", input);
        data.add(directory + test.id + ".ans", answer);
    }
    return data;
}

// One CompileError among the permitted verdicts is enough, even when the declaration permits
// others beside it.
bool isLeftOut(const package::SolutionDeclaration& declaration) {
    return declaration.permitted.count(package::Verdict::CompileError) > 0;
}

std::vector<ExportSolution> adaptedSolutions(
    const std::vector<package::SolutionDeclaration>& declarations,
    const std::string& solutionSources) {
    std::vector<ExportSolution> solutions;
    for (const package::SolutionDeclaration& declaration : declarations) {
        if (isLeftOut(declaration)) continue;
        ExportSolution solution;
        solution.declaration = declaration;
        // The order matters: where both files exist, the .cpp source is taken and the .py one is
        // not looked at.
        for (const char* extension : {".cpp", ".py"}) {
            const fs::path source = fs::path(solutionSources) / (declaration.name + extension);
            if (fs::is_regular_file(source)) {
                solution.fileName = declaration.name + extension;
                solution.adaptedSource =
                    adaptToStandardStreams(readFile(source.string()), solution.fileName);
                break;
            }
        }
        // The name is set only when a source was found, so an empty one means that neither
        // extension matched.
        if (solution.fileName.empty()) {
            throw ExportError(messages::noSolutionSource(declaration.name, solutionSources));
        }
        solutions.push_back(std::move(solution));
    }
    return solutions;
}

ExportMaterial loadMaterial(const package::PackageLayout& paths) {
    ExportMaterial material;
    material.problem = package::loadProblem(paths.problem);
    const package::ProblemMetadata& metadata = material.problem.metadata;
    if (!isShortName(metadata.shortName)) {
        throw ExportError(messages::badShortName(paths.problem, metadata.shortName));
    }
    // The keys are spelt as in problem.yaml because they go into the message. The first empty
    // value in this order is the one reported.
    for (const auto& [key, value] :
         {std::pair<const char*, const std::string*>{"name", &metadata.name},
          {"uuid", &metadata.uuid},
          {"author", &metadata.author},
          {"source", &metadata.source},
          {"license", &metadata.license},
          {"rights_owner", &metadata.rightsOwner}}) {
        if (value->empty()) throw ExportError(messages::missingMetadata(paths.problem, key));
    }

    // The statement's errors do not say which file they are about, so the path is put in front
    // here; the same is done for the solution description and the PDF document below.
    try {
        material.statements = renderStatements(readFile(paths.statement), metadata.name);
    } catch (const ExportError& error) {
        throw ExportError(paths.statement + ": " + error.what());
    }
    const std::string solutionDescription = solutionDescriptionPath(paths.statement);
    if (!fs::is_regular_file(solutionDescription))
        throw ExportError(messages::noSolutionDescription(solutionDescription));
    try {
        material.solutionSlides = solutionSlides(readFile(solutionDescription), metadata.name);
    } catch (const ExportError& error) {
        throw ExportError(solutionDescription + ": " + error.what());
    }
    const std::vector<package::TestCase> tests = package::loadTestSet(paths.tests);
    material.data = judgeTestData(tests, material.statements.samples);
    material.sampleCount = material.statements.samples.size();
    // Reads the files again because material.data holds only the LF form, while these tests keep
    // their CR LF.
    for (const package::TestCase& test : tests) {
        material.originalTests.push_back(
            OriginalTest{test.id, readFile(test.inputPath), readFile(test.answerPath),
                         test.planLine});
    }
    // Built now and not inside renderStatementPdf, so a statement that cannot be turned into the
    // document fails while loading, even if no format asks for the PDF.
    const std::string document = [&] {
        try {
            return statementDocument(readFile(paths.statement), metadata.name);
        } catch (const ExportError& error) {
            throw ExportError(paths.statement + ": " + error.what());
        }
    }();
    material.solutions =
        adaptedSolutions(package::loadSubmissions(paths.submissions), paths.solutionSources);
    const JudgeSources sources = loadJudgeSources(paths.judgeSources);
    material.validatorSource = validatorSource(sources, paths.packageRoot);
    material.outputValidatorSource = outputValidatorSource(sources, paths.packageRoot);
    material.cmsCheckerSource = cmsCheckerSource(sources, paths.packageRoot);
    material.generatorSource = generatorSource(sources, paths.packageRoot);
    // Both functions below capture copies by value. They outlive this call inside the returned
    // material, so a reference to a local would dangle.
    const std::string cmsSource = material.cmsCheckerSource;
    material.buildCmsChecker = [cmsSource] { return compiledCmsChecker(cmsSource); };
    material.renderStatementPdf = [document] { return renderedPdf(document); };
    return material;
}

}  // namespace haul_export
