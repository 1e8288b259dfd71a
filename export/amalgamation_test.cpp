// Amalgamation: the names a unit keeps to itself, and a small package of units that collide in
// every way the rewriting handles, amalgamated, compiled as a judge compiles it under both
// standards, and run.
#include "export/amalgamation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "export/export_error.h"
#include "testing/child_process.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// Tests the amalgamation at two levels. A table feeds short texts to unitLocalNames and compares
// the sets of names found. The fixture then writes a small package in which units share names, a
// header is included by two routes and fopen is called in three spellings; the main test
// amalgamates it, checks the text, compiles it and runs it, so that a wrong rename shows up as a
// compile error or a wrong number. The last test asks for the error messages.
TEST(UnitLocalNames, FindsWhatAUnitKeepsToItself) {
    const struct {
        const char* name;
        const char* text;
        // A set, so a name that is found too often shows as plainly as one that is missing:
        // enumerators, parameters, members and locals must not turn up here.
        std::set<std::string> expected;
    } cases[] = {
        {"constants, functions and types of an anonymous namespace",
         "namespace {\nconstexpr std::size_t kBlock = std::size_t{1} << 16;\n"
         "int lowBits(int byte) { return byte & 0xFF; }\nstruct Style { int colour; };\n"
         "enum class Form { Valid, NotValid };\nStyle style;\nusing Bytes = std::string;\n"
         "template <typename Sink>\nbool translate(Sink&& sink) { return sink(); }\n}\n",
         {"kBlock", "lowBits", "Style", "Form", "style", "Bytes", "translate"}},
        {"an anonymous namespace inside a named one",
         "namespace checker {\nnamespace {\nconstexpr int space = 32;\n}\nint visible();\n}\n",
         {"space"}},
        {"static at namespace scope; a static member stays",
         "static int helper(int x) { return x; }\nnamespace a {\nstatic const char* name = "
         "\"x\";\n}\nstruct S {\n  static int member;\n};\n",
         {"helper", "name"}},
        {"names outside any of them stay",
         "int global = 1;\nnamespace named { int alsoGlobal(); }\nvoid f() {\n  static int "
         "counter = 0;\n}\n",
         {}},
        {"what declares no name: static_assert, using-directives, operators",
         "namespace {\nstatic_assert(sizeof(int) == 4, \"int\");\nusing namespace std;\n"
         "bool operator==(const A&, const A&);\nstd::function<void(int)> callback;\n}\n",
         {"callback"}},
        {"braces in literals and comments are no scopes",
         "namespace {\nconst char* open = \"{\";\n// }\nchar close = '}';\nint after;\n}\n",
         {"open", "close", "after"}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(unitLocalNames(row.text), row.expected) << row.name;
    }
}

// The package built here makes isBlank exist four times: in the entry, in both library units and
// as a member in a header. The three that belong to units must part, and the member must keep its
// name.
class Amalgamation : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(package.file("lib"));
        fs::create_directories(package.file("app"));
        package.write("lib/shared.h",
                      "#pragma once\n#include <cstdio>\n#include \"lib/kind.h\"\n"
                      "struct Reader {\n  bool isBlank(int c) const { return c == ' '; }\n};\n"
                      "int describe(int c);\nint open(const char* path);\n");
        package.write("lib/kind.h", "#pragma once\nenum class Kind { Value, Other };\n");
        // Both units keep isBlank and kMark to themselves, and the second one a `static` too.
        package.write("lib/first.cpp",
                      "#include \"lib/shared.h\"\nnamespace {\nconstexpr int kMark = 1;\n"
                      "bool isBlank(int c) { return c == '\\t'; }\n}  // namespace\n"
                      "int describe(int c) {\n  Reader reader;\n"
                      "  // isBlank in a comment stays\n"
                      "  return (isBlank(c) ? kMark : 0) + (reader.isBlank(c) ? 10 : 0);\n}\n");
        package.write("lib/second.cpp",
                      "#include \"shared.h\"\n#include \"lib/shared.h\"\nnamespace {\n"
                      "constexpr int kMark = 100;\nenum class Value { A };\n}\n"
                      "static bool isBlank(int c) { return c == '\\n'; }\n"
                      "int open(const char* path) {\n  std::FILE* a = std::fopen(path, \"r\");\n"
                      "  std::FILE* b = ::fopen(path, \"r\");\n  std::FILE* c = fopen(path, "
                      "\"r\");\n  const char* text = R\"(isBlank kMark fopen)\";\n"
                      "  return (a == nullptr) + (b == nullptr) + (c == nullptr) + (isBlank(10) ? "
                      "kMark : 0) + (Kind::Value == Kind::Other) + (text[0] == 'i');\n}\n");
        package.write("app/main.cpp",
                      "#include <cstdio>\n#include \"lib/shared.h\"\nint main() {\n"
                      "  std::printf(\"%d %d %d %d\\n\", describe('\\t'), describe(' '), "
                      "describe('x'), open(\"any\"));\n  return 0;\n}\n");
        // The entry calls the program's main under another name and sees every fopen.
        package.write("app/entry.cpp",
                      "#include <cstdio>\nint programMain();\nnamespace {\nint opened = 0;\n"
                      "bool isBlank(int c) { return c == 0; }\n}\n"
                      "std::FILE* routedFopen(const char*, const char*) {\n  ++opened;\n"
                      "  return nullptr;\n}\nint main() {\n  const int status = programMain();\n"
                      "  std::printf(\"opened %d, blank %d\\n\", opened, isBlank(0));\n"
                      "  return status;\n}\n");
    }

    // The entry has to come first, since the first unit is the one whose fopen is not routed.
    // app/main.cpp gives up its main to become programMain, which the entry declares and calls;
    // otherwise the program would define main twice.
    AmalgamationRecipe recipe() const {
        AmalgamationRecipe recipe;
        recipe.title = "A test program";
        recipe.units = {"app/entry.cpp", "app/main.cpp", "lib/first.cpp", "lib/second.cpp"};
        recipe.renamedMainUnit = "app/main.cpp";
        recipe.renamedMain = "programMain";
        recipe.routedFunctions["fopen"] = "routedFopen";
        return recipe;
    }

    // Each test gets its own fixture object, so a file that one test adds is not seen by another.
    TemporaryDirectory package;
};

TEST_F(Amalgamation, CollidingUnitsBecomeOneProgramThatRunsAsTheUnitsDid) {
    const std::string source = amalgamate(recipe(), package.path());
    EXPECT_EQ(source, amalgamate(recipe(), package.path())) << "the same at every run";
    EXPECT_EQ(source.find("#include \""), std::string::npos);
    EXPECT_EQ(source.find("#pragma once"), std::string::npos);
    // isBlank and kMark are kept by more than one unit, so each of those units gets its own
    // suffix. The comment and the raw string below hold the same words and must stay as written.
    EXPECT_NE(source.find("isBlank_lib_first_cpp"), std::string::npos);
    EXPECT_NE(source.find("isBlank_lib_second_cpp"), std::string::npos);
    EXPECT_NE(source.find("kMark_lib_second_cpp"), std::string::npos);
    EXPECT_NE(source.find("// isBlank in a comment stays"), std::string::npos);
    EXPECT_NE(source.find("R\"(isBlank kMark fopen)\""), std::string::npos);
    // Value is local to the second unit alone, so its count is 1 and it is not renamed, even
    // though the header has an enumerator of that name.
    EXPECT_EQ(source.find("Value_lib_second_cpp"), std::string::npos) << "declared once";

    // A second directory, which gets the one source file and none of the package's headers.
    TemporaryDirectory build;
    build.write("program.cpp", source);
    for (const char* standard : {"-std=c++17", "-std=gnu++20"}) {
        ChildOptions inBuild;
        inBuild.workingDirectory = build.path();
        const ChildResult compiled = runChild(
            JUDGE_COMPILER, {"-Wall", "-O2", standard, "program.cpp", "-o", "run"}, "", inBuild);
        // Fatal, because there is no program to run when compiling failed.
        ASSERT_EQ(compiled.exitCode, 0) << standard << ":\n" << compiled.errors;
        // With -Wall, a warning fails the test as well.
        EXPECT_EQ(compiled.errors, "") << standard;
        // describe: the first unit's isBlank (tab) and the header's member (space); open: three
        // routed opens that fail, the second unit's own isBlank (LF) and kMark, and its Value
        // not mixed up with the header's Kind::Value.
        const ChildResult run = runChild(build.file("run"), {}, "");
        EXPECT_EQ(run.exitCode, 0) << standard;
        // The fourth number adds 3 for the null files, 100 for kMark, 0 for the comparison of the
        // two kinds and 1 for the untouched raw string: 104. On the second line, 3 counts the
        // calls that reached routedFopen, and 1 is the entry's own isBlank(0).
        EXPECT_EQ(run.output, "1 10 0 104\nopened 3, blank 1\n") << standard;
    }
}

// The faults come up at different stages. A repeated or unreadable unit stops the scan before
// anything is written, while a missing include is noticed only when the unit that names it is
// being written.
TEST_F(Amalgamation, FaultsOfTheUnitsGetOneLine) {
    const struct {
        const char* name;
        std::vector<std::string> units;
        std::string text;  // written to lib/broken.cpp first when not empty
        std::string expected;
    } cases[] = {
        {"a unit given twice",
         {"app/main.cpp", "app/main.cpp"},
         "",
         "app/main.cpp is given twice as a translation unit of one program"},
        {"a unit that is not there", {"app/none.cpp"}, "", "cannot read "},
        {"an include of no file",
         {"lib/broken.cpp"},
         "#include \"lib/none.h\"\n",
         "lib/broken.cpp includes \"lib/none.h\", which is not in the package"},
    };
    for (const auto& row : cases) {
        if (!row.text.empty()) package.write("lib/broken.cpp", row.text);
        AmalgamationRecipe broken;
        broken.title = "broken";
        // The rest of the recipe stays empty: no main is renamed and no function is routed.
        broken.units = row.units;
        try {
            amalgamate(broken, package.path());
            ADD_FAILURE() << row.name << ": no error";
        } catch (const ExportError& error) {
            // Compares the start of the message only, because "cannot read " is followed by a path
            // in the temporary directory, which is not known beforehand.
            EXPECT_EQ(std::string(error.what()).rfind(row.expected, 0), 0u)
                << row.name << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace haul_export
