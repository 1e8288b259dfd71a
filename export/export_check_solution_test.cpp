// The export's checks refuse a package without its solution description, naming the file, as
// the formats that carry it would otherwise be written without it. On the real package's
// sources and test set, with a statement folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "export/export_check.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

TEST(ExportCheckSolution, APackageWithoutItsSolutionDescriptionIsRefused) {
    const fs::path root =
        fs::temp_directory_path() / ("export-check-solution-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "statement");
    const fs::path real = PACKAGE_ROOT;
    for (const char* folder :
         {"validator", "reader", "checker", "task", "export", "generator", "solutions"})
        fs::create_directory_symlink(real / folder, root / folder);
    fs::copy_file(real / "problem.yaml", root / "problem.yaml");
    fs::copy_file(real / "statement" / "statement.md", root / "statement" / "statement.md");
    package::LayoutOptions options;
    options.packageRoot = root.string();
    options.buildDirectory = BUILD_DIR;
    const package::PackageLayout layout = package::makeLayout(options);

    std::vector<std::pair<std::string, std::string>> found;
    for (const ExportProblem& problem : exportProblems(layout))
        found.emplace_back(problem.skippedFormat, problem.text);
    const std::string description = (root / "statement" / "solution.md").string();
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                         {"", "no solution description " + description +
                                  " (the task's analysis, which judges' tools turn into the "
                                  "solution slides)"}}));

    // With the description in place, nothing is left to refuse.
    fs::copy_file(real / "statement" / "solution.md", description);
    EXPECT_TRUE(exportProblems(layout).empty());
    fs::remove_all(root);
}

}  // namespace
}  // namespace haul_export
