// Reading and checking what the exports are made from.
#include "export/material.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "export/adapted_solution.h"
#include "export/export_error.h"
#include "export/judge_programs.h"
#include "export/messages.h"
#include "judging/judging.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ExportError(messages::cannotRead(path));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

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
    if (name.empty()) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Runs the built solution on the tests in order until one fails, as our runner judges a run.
FirstFailureFinder runningFinder(const isolation::Sandbox& sandbox,
                                 const package::PackageLayout& paths,
                                 const package::ProblemLimits& limits,
                                 const std::vector<package::TestCase>& tests) {
    // Several formats ask about the same solution: each is run once.
    auto known = std::make_shared<std::map<std::string, std::optional<FirstFailure>>>();
    // The sandbox is the command's, alive while the export runs.
    const isolation::Sandbox* runs = &sandbox;
    return [paths, limits, tests, known,
            runs](const package::SolutionDeclaration& declaration) -> std::optional<FirstFailure> {
        const auto found = known->find(declaration.name);
        if (found != known->end()) return found->second;
        const std::string program = paths.programOf(declaration.name);
        if (!package::isRunnableProgram(program)) {
            throw ExportError(
                messages::noSolutionProgram(declaration.name, paths.solutionPrograms));
        }
        judging::JudgeSettings settings = judging::judgeSettingsFor(limits, paths.checker);
        settings.sandbox = runs;
        std::error_code error;
        fs::create_directories(paths.exportWork, error);
        const std::string work =
            judging::makeTemporaryDirectory(paths.exportWork, "first-failure-");
        settings.workRoot = work;
        struct Cleanup {
            std::string path;
            std::string parent;
            ~Cleanup() {
                judging::removeDirectoryTree(path);
                std::error_code ignored;
                fs::remove(parent, ignored);  // only when nothing else is in it
            }
        } cleanup{work, paths.exportWork};
        for (const package::TestCase& test : tests) {
            const judging::RunRecord run = judging::judgeRun(program, test, settings);
            if (run.interrupted) throw ExportError(messages::interrupted());
            if (run.verdict == package::Verdict::CheckerFailure) {
                throw ExportError(messages::checkerFailed(declaration.name, test.id, run.message));
            }
            if (run.verdict != package::Verdict::Accepted) {
                return (*known)[declaration.name] =
                           FirstFailure{test.id, judgeVerdict(run.verdict)};
            }
        }
        return (*known)[declaration.name] = std::nullopt;
    };
}

}  // namespace

std::string lineFeedForm(const std::string& test) {
    std::string result;
    for (std::size_t i = 0; i < test.size(); ++i) {
        if (test[i] == '\r' && i + 1 < test.size() && test[i + 1] == '\n') continue;
        result += test[i];
    }
    return result;
}

FileTree judgeTestData(const std::vector<package::TestCase>& tests,
                       const std::vector<StatementSample>& samples) {
    if (samples.size() > tests.size())
        throw ExportError(messages::moreSamplesThanTests(samples.size()));
    FileTree data;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const package::TestCase& test = tests[i];
        const std::string original = readFile(test.inputPath);
        const std::string input = lineFeedForm(original);
        // The judge's validator puts every CR back before each LF; that must give our test.
        if (carriageReturnForm(input) != original || input.find('\r') != std::string::npos) {
            throw ExportError(messages::testNotCrLf(test.inputPath));
        }
        const std::string answer = readFile(test.answerPath);
        if (answer.find('\r') != std::string::npos) {
            throw ExportError(messages::answerHasCr(test.answerPath));
        }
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

std::vector<ExportSolution> adaptedSolutions(
    const std::vector<package::SolutionDeclaration>& declarations,
    const std::string& solutionSources) {
    std::vector<ExportSolution> solutions;
    for (const package::SolutionDeclaration& declaration : declarations) {
        ExportSolution solution;
        solution.declaration = declaration;
        for (const char* extension : {".cpp", ".py"}) {
            const fs::path source = fs::path(solutionSources) / (declaration.name + extension);
            if (fs::is_regular_file(source)) {
                solution.fileName = declaration.name + extension;
                solution.adaptedSource =
                    adaptToStandardStreams(readFile(source.string()), solution.fileName);
                break;
            }
        }
        if (solution.fileName.empty()) {
            throw ExportError(messages::noSolutionSource(declaration.name, solutionSources));
        }
        solutions.push_back(std::move(solution));
    }
    return solutions;
}

ExportMaterial loadMaterial(const package::PackageLayout& paths,
                            const isolation::Sandbox& sandbox) {
    ExportMaterial material;
    material.problem = package::loadProblem(paths.problem);
    const package::ProblemMetadata& metadata = material.problem.metadata;
    if (!isShortName(metadata.shortName)) {
        throw ExportError(messages::badShortName(paths.problem, metadata.shortName));
    }
    for (const auto& [key, value] :
         {std::pair<const char*, const std::string*>{"name", &metadata.name},
          {"uuid", &metadata.uuid},
          {"author", &metadata.author},
          {"source", &metadata.source},
          {"license", &metadata.license},
          {"rights_owner", &metadata.rightsOwner}}) {
        if (value->empty()) throw ExportError(messages::missingMetadata(paths.problem, key));
    }

    try {
        material.statements = renderStatements(readFile(paths.statement), metadata.name);
    } catch (const ExportError& error) {
        throw ExportError(paths.statement + ": " + error.what());
    }
    const std::vector<package::TestCase> tests = package::loadTestSet(paths.tests);
    material.data = judgeTestData(tests, material.statements.samples);
    material.solutions =
        adaptedSolutions(package::loadSubmissions(paths.submissions), paths.solutionSources);
    const JudgeSources sources = loadJudgeSources(paths.judgeSources);
    material.validatorProgram = validatorProgram(sources, paths.packageRoot);
    material.checkerProgram = checkerProgram(sources, paths.packageRoot);
    material.firstFailure = runningFinder(sandbox, paths, material.problem.limits, tests);
    return material;
}

}  // namespace haul_export
