// The mechanical adaptation of a solution to standard input and output: small sources of each
// form (one row each), the faults, and every declared solution of the package.
#include "export/adapted_solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/export_error.h"
#include "package/declarations.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// Checks adaptToStandardStreams from three sides: small sources with the exact result written out,
// sources that must be refused with an exact message, and the solutions the package declares. The
// first two tests walk a table and name the row when it fails. The last one has no expected text
// to compare with, so it splits the source before and after with linesOf and judges the difference
// line by line, which works because a blanked line stays in place as an empty one.
TEST(AdaptedSolution, BlanksTheRedirectionsAndKeepsEveryOtherLine) {
    const struct {
        const char* name;
        const char* file;
        std::string source;
        std::string adapted;
    } rows[] = {
        {"if statements with blocks", "a.cpp",
         "int main() {\n"
         "    if (std::freopen(\"haul.in\", \"rt\", stdin) == nullptr) {\n"
         "        return fail(\"cannot open \\\"haul.in\\\"\");\n"
         "    }\n"
         "    if (std::freopen(\"haul.out\", \"wt\", stdout) == nullptr) {\n"
         "        return 1;\n"
         "    }\n"
         "    solve();\n"
         "}\n",
         "int main() {\n\n\n\n\n\n\n    solve();\n}\n"},
        {"plain statements, CR LF lines", "b.cpp",
         "// freopen(\"haul.in\") in a comment stays\r\n"
         "int main() {\r\n"
         "    freopen(\"haul.in\", \"r\", stdin);\r\n"
         "    freopen(\"haul.out\",\r\n"
         "            \"w\", stdout);\r\n"
         "}\r\n",
         "// freopen(\"haul.in\") in a comment stays\r\n"
         "int main() {\r\n\r\n\r\n\r\n}\r\n"},
        {"python", "c.py",
         "import sys\n"
         "sys.stdin = open(\"haul.in\")\n"
         "sys.stdout = open(\"haul.out\", \"w\")\n"
         "# sys.stdout = open(\"haul.out\") in a comment stays\n"
         "print(*solve(sys.stdin.read()))\n",
         "import sys\n\n\n"
         "# sys.stdout = open(\"haul.out\") in a comment stays\n"
         "print(*solve(sys.stdin.read()))\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(adaptToStandardStreams(row.source, row.file), row.adapted) << row.name;
    }
}

// The messages also fix which fault wins. The "another file" and unfinished rows lack an output
// redirection too, yet they expect their own message and not the one with the counts.
TEST(AdaptedSolution, OtherRedirectionsStopTheExport) {
    const struct {
        const char* name;
        const char* file;
        std::string source;
        std::string message;
    } rows[] = {
        {"no output redirection", "a.cpp",
         "int main() {\n  freopen(\"haul.in\", \"r\", stdin);\n}\n",
         "a.cpp: 1 redirections of stdin from \"haul.in\" and 0 of stdout to \"haul.out\", "
         "expected one of each"},
        {"input twice", "a.cpp",
         "freopen(\"haul.in\", \"r\", stdin);\nfreopen(\"haul.in\", \"r\", stdin);\n"
         "freopen(\"haul.out\", \"w\", stdout);\n",
         "a.cpp: 2 redirections of stdin from \"haul.in\" and 1 of stdout to \"haul.out\", "
         "expected one of each"},
        {"another file", "a.cpp", "freopen(\"input.txt\", \"r\", stdin);\n",
         "a.cpp: a redirection that is neither stdin from \"haul.in\" nor stdout to \"haul.out\": "
         "\"freopen(\"input.txt\", \"r\", stdin);\""},
        {"a statement that does not end", "a.cpp", "freopen(\"haul.in\", \"r\", stdin)\n",
         "a.cpp:1: the redirection's statement does not end"},
        {"another language", "a.java", "class A {}\n",
         "a.java: only C++ (.cpp) and Python (.py) solutions can be adapted"},
    };
    for (const auto& row : rows) {
        try {
            adaptToStandardStreams(row.source, row.file);
            // Reached when no exception was thrown; the loop still goes on to the next row.
            ADD_FAILURE() << row.name << ": adapted";
        } catch (const ExportError& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.name;
        }
    }
}

// A CR stays part of its line, and a final line end adds no extra empty line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Every declared solution: the same number of lines, the changed ones now empty and together
// the two redirections, no redirection left.
TEST(AdaptedSolution, EveryDeclaredSolution) {
    const std::string root = PACKAGE_ROOT;
    for (const package::SolutionDeclaration& declaration :
         package::loadSubmissions(root + "/solutions/submissions.yaml")) {
        fs::path source = fs::path(root) / "solutions" / (declaration.name + ".cpp");
        // When neither file exists, the .py path is kept and the text read below is empty, so it
        // holds no redirection.
        if (!fs::exists(source)) source.replace_extension(".py");
        std::ifstream file(source, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const std::string original = text.str();
        const std::string adapted = adaptToStandardStreams(original, source.filename().string());
        const std::vector<std::string> before = linesOf(original);
        const std::vector<std::string> after = linesOf(adapted);
        // Fatal, because the loop below indexes `after` with positions taken from `before`.
        ASSERT_EQ(before.size(), after.size()) << declaration.name;
        std::string removed;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] == after[i]) continue;
            EXPECT_EQ(after[i], "") << declaration.name << ":" << i + 1;
            // Keeps the original text of the changed lines, so that the checks below can tell that
            // both redirections were among them.
            removed += before[i] + "\n";
        }
        EXPECT_NE(removed.find("\"haul.in\""), std::string::npos) << declaration.name;
        EXPECT_NE(removed.find("\"haul.out\""), std::string::npos) << declaration.name;
        // This searches the whole text, so a declared solution that mentions freopen in a comment
        // fails here, although the adaptation leaves comments alone.
        EXPECT_EQ(adapted.find("freopen"), std::string::npos) << declaration.name;
        EXPECT_EQ(adapted.find("sys.stdin = open"), std::string::npos) << declaration.name;
    }
}

}  // namespace
}  // namespace haul_export
