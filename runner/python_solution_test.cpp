// A Python solution under every runner command: the package run, the stress search and the
// export each find it by the package layout's one rule (a Python source NAME.py beside the
// declarations, its copy NAME.py in the build's solutions) and run it with python3. The package
// is the real one with its solutions folder replaced by one of a C++ and a Python solution.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "testing/child_process.h"

namespace {

namespace fs = std::filesystem;

// The greedy closed form, wrong where it pays to carry less than the load's rounded share; it is
// permitted to crash too, so that only the versions with rules have a folder for it (rejected/).
const char* const pythonSource =
    "import sys\n"
    "sys.stdin = open(\"haul.in\")\n"
    "sys.stdout = open(\"haul.out\", \"w\")\n"
    "n, B, T = (int(x) for x in sys.stdin.read().split()[:3])\n"
    "if 4 * B > 50 * T:\n"
    "    large, small = 0, (n + 3) // 4\n"
    "else:\n"
    "    large, small = n // 50, (n % 50 + 3) // 4\n"
    "print(large, small)\n";

const char* const declarations =
    "haul_scan:\n  permitted: [AC]\n"
    "haul_py:\n  permitted: [AC, WA, RTE]\n  required: [WA]\n";

// <scratch>/package: the real package but for its solutions; <scratch>/programs: the build's
// solutions for it.
class PythonSolution : public testing::Test {
  protected:
    void SetUp() override {
        const fs::path real = PACKAGE_DIR;
        const fs::path package = root();
        fs::create_directories(package / "solutions");
        // Every folder of the package but its solutions (and a build inside it).
        for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() && name != "solutions" && name != "build" && name[0] != '.')
                fs::create_directory_symlink(entry.path(), package / name);
        }
        fs::copy_file(real / "problem.yaml", package / "problem.yaml");
        fs::copy_file(real / "solutions" / "haul_scan.cpp",
                      package / "solutions" / "haul_scan.cpp");
        scratch.write("package/solutions/haul_py.py", pythonSource);
        scratch.write("package/solutions/submissions.yaml", declarations);
        fs::create_directory(programs());
        fs::copy_file(fs::path(BUILD_DIR) / "solutions" / "haul_scan", programs() / "haul_scan");
        fs::copy_file(package / "solutions" / "haul_py.py", programs() / "haul_py.py");
    }

    fs::path root() const { return fs::path(scratch.path()) / "package"; }
    fs::path programs() const { return fs::path(scratch.path()) / "programs"; }

    ChildResult runner(const std::string& command, const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments = {
            command,   "--package",   root().string(),    "--build",
            BUILD_DIR, "--solutions", programs().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runChild(RUNNER_PATH, arguments, "");
    }

    TemporaryDirectory scratch;
};

TEST_F(PythonSolution, RunsUnderThePackageRun) {
    const std::string report = scratch.file("report.json");
    const ChildResult run = runner("run", {"--solution", "haul_py", "--jobs", "2", "--work",
                                           scratch.file("work"), "--report", report});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const nlohmann::json json = nlohmann::json::parse(readWholeFile(report));
    ASSERT_EQ(json["solutions"].size(), 1u);
    EXPECT_EQ(json["solutions"][0]["program"], (programs() / "haul_py.py").string());
    bool wrong = false;
    for (const nlohmann::json& result : json["solutions"][0]["runs"])
        wrong = wrong || result["verdict"] == "WA";
    EXPECT_TRUE(wrong) << run.output;
}

TEST_F(PythonSolution, RunsUnderTheStressSearch) {
    const ChildResult run = runner("stress", {"--solution", "haul_py", "--runs", "100", "--jobs",
                                              "2", "--work", scratch.file("work")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("haul_py             WA in run 4, as declared\n"
                              "gen fixed 5 3 2\n"),
              std::string::npos)
        << run.output;
}

// The export follows a package run that proved the package sound, and reads its report.
TEST_F(PythonSolution, IsPlacedByTheExport) {
    const std::string report = scratch.file("report.json");
    const ChildResult proof =
        runner("run", {"--jobs", "4", "--work", scratch.file("work"), "--report", report});
    ASSERT_EQ(proof.exitCode, 0) << proof.output << proof.errors;
    const ChildResult run = runner("export", {"--format", "icpc-legacy", "--format", "icpc-2025-09",
                                              "--output", scratch.file("out"), "--report", report});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // Its source, adapted, where its declaration fits; legacy has no folder for two failures.
    EXPECT_TRUE(fs::is_regular_file(
        scratch.file("out/haul-icpc-2025-09/haul/submissions/rejected/haul_py.py")));
    EXPECT_FALSE(fs::exists(scratch.file("out/haul-icpc-legacy/haul/submissions/rejected")));
    EXPECT_NE(run.output.find("\n  haul_py left out: "), std::string::npos) << run.output;
}

// A declaration the package run finds broken leaves nothing to export: the export names that
// run's verdict and writes nothing.
TEST_F(PythonSolution, IsNotExportedAfterARunThatFoundItWrong) {
    scratch.write("package/solutions/submissions.yaml",
                  "haul_scan:\n  permitted: [AC]\nhaul_py:\n  permitted: [AC]\n");
    const std::string report = scratch.file("report.json");
    const ChildResult proof =
        runner("run", {"--jobs", "4", "--work", scratch.file("work"), "--report", report});
    ASSERT_EQ(proof.exitCode, 1) << proof.output << proof.errors;
    const ChildResult run = runner("export", {"--output", scratch.file("out"), "--report", report});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.rfind("runner export: not exported: the last package run found package "
                               "NOT sound: ",
                               0),
              0u)
        << run.errors;
    EXPECT_FALSE(fs::exists(scratch.file("out")));
}

}  // namespace
