// A tool the export needs, failing: the line names the tool and what went wrong, its own last
// line of output where it said something, else how it ended or why it never started.
#include "export/tool_run.h"

#include <gtest/gtest.h>

#include "export/export_error.h"
#include "testing/child_process.h"

namespace haul_export {
namespace {

TEST(ExportToolRun, AFailingToolIsOneLineNamingIt) {
    const struct {
        const char* name;
        std::vector<std::string> command;
        std::string error;  // empty: it succeeds
    } rows[] = {
        {"succeeds", {"sh", "-c", "echo fine"}, ""},
        {"says why",
         {"sh", "-c",
          "echo first; echo 'x.tex:3: Undefined control sequence'; "
          "printf '  \\n' ; exit 1"},
         "sh failed: x.tex:3: Undefined control sequence"},
        {"says nothing", {"sh", "-c", "exit 4"}, "sh ended with exit code 4"},
        {"is not there",
         {"haul-no-such-tool"},
         "haul-no-such-tool could not be started: No such file or directory"},
    };
    for (const auto& row : rows) {
        TemporaryDirectory directory;
        try {
            runTool(row.command, directory.path());
            EXPECT_EQ(row.error, "") << row.name;
        } catch (const ExportError& error) {
            EXPECT_EQ(error.what(), row.error) << row.name;
        }
    }
}

TEST(ExportToolRun, TheToolRunsInItsDirectoryWithTheGivenVariables) {
    TemporaryDirectory directory;
    runTool({"sh", "-c", "echo \"$HAUL_EXPORT_DATE\" > made.txt"}, directory.path(),
            {"HAUL_EXPORT_DATE=946684800"});
    EXPECT_EQ(readWholeFile(directory.file("made.txt")), "946684800\n");
}

}  // namespace
}  // namespace haul_export
