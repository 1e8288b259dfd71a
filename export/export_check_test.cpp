// The export's checks before anything is written: every solution whose file handling the export
// cannot adapt is named with its file and the fix, and a limit one format cannot state skips that
// format alone; a package the export takes gives no problem. On the real package's sources and
// test set, with a solutions folder of its own.
#include "export/export_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/child_process.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) { return readWholeFile(path.string()); }

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next line reads them. An existing file is replaced, and binary mode keeps line ends as given.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Opens both files by name and has no freopen at all, which is why the expected text counts 0
// redirections of stdin and 0 of stdout.
const char* const streamSolution =
    "#include <fstream>\n"
    "int main() {\n"
    "    std::ifstream in(\"haul.in\");\n"
    "    std::ofstream out(\"haul.out\");\n"
    "    out << \"0 0\\n\";\n"
    "}\n";

TEST(ExportCheck, NamesEveryFileTheExportWouldRefuseAndEachFormatItWouldSkip) {
    struct Row {
        const char* name;
        const char* timeLimit;
        bool streamsSolution;
        // The texts hold the marks SOLUTIONS and ROOT where a path belongs, as the scratch
        // directory is known only once the row runs.
        std::vector<std::pair<std::string, std::string>> problems;  // format skipped, text
    };
    const Row rows[] = {
        {"a package the export takes", "1.0", false, {}},
        {"a solution that opens its files as streams",
         "1.0",
         true,
         {{"",
           "SOLUTIONS/haul_streams.cpp: 0 redirections of stdin from \"haul.in\" and 0 of "
           "stdout to \"haul.out\", expected one of each; a judge runs it on standard input "
           "and output, so open the files with exactly freopen(\"haul.in\", \"r\", stdin) and "
           "freopen(\"haul.out\", \"w\", stdout) (Python: sys.stdin = open(\"haul.in\") and "
           "sys.stdout = open(\"haul.out\", \"w\")), which the export blanks"}}},
        {"a time limit the legacy format cannot state",
         "2.0",
         false,
         {{"icpc-legacy",
           "icpc-legacy skipped: ROOT/problem.yaml: the format states no time "
           "limit; a judge computes 1 s from our accepted runs (time_multiplier "
           "2.0), not the declared 2 s"}}},
    };
    for (const Row& row : rows) {
        // Removed with its files however the row ends, a thrown exception included.
        const TemporaryDirectory scratch;
        const fs::path root = scratch.path();
        fs::create_directories(root / "solutions");
        const fs::path real = PACKAGE_ROOT;
        // Links share the real sources without copying them. The solutions folder is left out of
        // the list because the row fills its own, and problem.yaml is written as a file since the
        // row changes it.
        for (const char* folder :
             {"validator", "reader", "checker", "task", "export", "statement", "generator"})
            fs::create_directory_symlink(real / folder, root / folder);
        std::string problem = readFile(real / "problem.yaml");
        // 15 is the length of "time_limit: 1.0", so exactly that text goes. If problem.yaml no
        // longer holds it, find gives npos and replace throws, which fails the test instead of
        // checking an unchanged limit.
        problem.replace(problem.find("time_limit: 1.0"), 15,
                        std::string("time_limit: ") + row.timeLimit);
        writeFile(root / "problem.yaml", problem);
        fs::copy_file(real / "solutions" / "haul_scan.cpp", root / "solutions" / "haul_scan.cpp");
        std::string declarations = "haul_scan:\n  permitted: [AC]\n";
        if (row.streamsSolution) {
            writeFile(root / "solutions" / "haul_streams.cpp", streamSolution);
            declarations += "haul_streams:\n  permitted: [AC]\n";
        }
        writeFile(root / "solutions" / "submissions.yaml", declarations);
        package::LayoutOptions options;
        options.packageRoot = root.string();
        options.buildDirectory = BUILD_DIR;
        std::vector<std::pair<std::string, std::string>> found;
        for (const ExportProblem& problem : exportProblems(package::makeLayout(options)))
            found.emplace_back(problem.skippedFormat, problem.text);
        std::vector<std::pair<std::string, std::string>> expected;
        // Binds a copy of the pair, so the marks can be replaced without touching the constant
        // table.
        for (auto [format, text] : row.problems) {
            for (const auto& [mark, path] :
                 {std::pair<std::string, std::string>{"SOLUTIONS", (root / "solutions").string()},
                  {"ROOT", root.string()}}) {
                // The search starts again from the front after each replacement, so it ends on the
                // condition that the inserted path does not contain the mark itself.
                for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
                    text.replace(at, mark.size(), path);
            }
            expected.emplace_back(format, text);
        }
        // Compares whole lists, so an additional problem, a missing one or another order fails the
        // row.
        EXPECT_EQ(found, expected) << row.name;
    }
}

}  // namespace
}  // namespace haul_export
