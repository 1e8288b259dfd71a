// The solutions folder against the declarations: every NAME.cpp and NAME.py is one solution,
// and each must be declared; each declaration must have its source.
#include "package/solution_sources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/child_process.h"

namespace package {
namespace {

// Checks the filter by extension, the order, and that a source inside the tests folder is left
// out.
TEST(SolutionSources, ListsTheCppAndPythonSourcesOfTheFolderOnly) {
    TemporaryDirectory folder;
    for (const char* file : {"b.cpp", "a.py", "notes.md", "submissions.yaml", "c.h"})
        folder.write(file, "");
    std::filesystem::create_directory(folder.file("tests"));
    folder.write("tests/a_test.cpp", "");
    std::vector<std::string> names;
    for (const SolutionSource& source : listSolutionSources(folder.path()))
        names.push_back(source.name);
    // The files were written with b first, so the comparison also checks the sorting.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // A folder that is not there is an error and not an empty list, which would make every
    // declaration look as if it lacked its source.
    EXPECT_THROW(listSolutionSources(folder.file("none")), DeclarationError);
}

TEST(SolutionSources, EveryMismatchIsNamedWithItsFile) {
    // Each row is a whole folder with its declarations and the full list of faults expected, so an
    // extra line fails as much as a missing one.
    struct Row {
        const char* name;
        std::vector<std::string> files;
        const char* yaml;
        std::vector<std::string> faults;  // with "DIR" for the folder
    };
    // Where a row expects two faults, their order counts: the undeclared source stands before the
    // declaration without a source.
    const Row rows[] = {
        {"one to one", {"a.cpp", "b.py"}, "a: {}\nb: {}\n", {}},
        {"source not declared",
         {"a.cpp", "new.cpp"},
         "a: {}\n",
         {"DIR/new.cpp: no declaration of new in s.yaml"}},
        {"declaration without source",
         {"a.cpp"},
         "a: {}\ngone: {}\n",
         {"s.yaml:2: gone: declared, but there is no source DIR/gone.cpp or DIR/gone.py"}},
        {"declared with the source's extension: one line",
         {"a.cpp", "b.cpp"},
         "a: {}\nb.cpp: {}\n",
         {"s.yaml:2: b.cpp: a solution is declared by its name without the extension, b (its "
          "source is DIR/b.cpp)"}},
        {"a slip in the name: one line",
         {"a.cpp", "haul_scan_floor.cpp"},
         "a: {}\nhaul_scan_flor: {}\n",
         {"s.yaml:2: haul_scan_flor: declared, but there is no such source; the source "
          "DIR/haul_scan_floor.cpp has no declaration: is haul_scan_floor meant?"}},
        {"names far apart are two faults",
         {"a.cpp", "haul_scan.cpp"},
         "a: {}\nhaul_greedy: {}\n",
         {"DIR/haul_scan.cpp: no declaration of haul_scan in s.yaml",
          "s.yaml:2: haul_greedy: declared, but there is no source DIR/haul_greedy.cpp or "
          "DIR/haul_greedy.py"}},
        {"two sources of one name",
         {"a.cpp", "a.py"},
         "a: {}\n",
         {"DIR/a.cpp: one solution, two sources (also DIR/a.py)"}},
    };
    for (const Row& row : rows) {
        // A new folder for each row keeps the files of one case from turning up as undeclared
        // sources in the next.
        TemporaryDirectory folder;
        for (const std::string& file : row.files) folder.write(file, "");
        std::vector<std::string> expected;
        // Taken by value, because the placeholder is replaced in the copy while the table is
        // constant.
        for (std::string fault : row.faults) {
            // The search repeats until no placeholder is left, since one fault can name the folder
            // twice, as the one for two sources does.
            for (std::size_t at; (at = fault.find("DIR")) != std::string::npos;)
                fault.replace(at, 3, folder.path());
            expected.push_back(fault);
        }
        // The declarations are parsed from the row's text, so s.yaml is never written; its name
        // only has to appear in the messages, as in "s.yaml:2".
        EXPECT_EQ(unmatchedSources(folder.path(), parseSubmissions(row.yaml, "s.yaml"), "s.yaml"),
                  expected)
            << row.name;
    }
}

}  // namespace
}  // namespace package
