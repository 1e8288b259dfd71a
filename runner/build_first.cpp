// Bringing the build up to date before it is judged.
#include "runner/build_first.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/tool_run.h"
#include "runner/messages.h"

namespace runner {
namespace {

namespace fs = std::filesystem;

// The target of the build tree that holds everything a command judges.
const char* const judgedTarget = "haul_judged";

std::optional<fs::file_time_type> modified(const fs::path& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

bool isInside(const fs::path& path, const fs::path& directory) {
    const fs::path relative = path.lexically_relative(directory);
    return !relative.empty() && *relative.begin() != "..";
}

// The files of a directory with one of the extensions, in name order.
std::vector<fs::path> filesOf(const fs::path& directory,
                              const std::vector<std::string>& extensions) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file(error) &&
            std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// "SOURCE is newer than PRODUCT" when the product exists and is older than a source.
std::optional<std::string> newerSource(const std::vector<fs::path>& sources,
                                       const fs::path& product) {
    const std::optional<fs::file_time_type> made = modified(product);
    if (!made) return std::nullopt;
    for (const fs::path& source : sources) {
        const std::optional<fs::file_time_type> changed = modified(source);
        if (changed && *changed > *made)
            return messages::newerThan(source.string(), product.string());
    }
    return std::nullopt;
}

// The generated tests' files written after their manifest, which is written last: edited there.
std::vector<fs::path> editedTestFiles(const fs::path& tests) {
    std::vector<fs::path> edited;
    const std::optional<fs::file_time_type> made = modified(tests / "manifest.tsv");
    if (!made) return edited;
    for (const fs::path& file : filesOf(tests, {".in", ".ans"})) {
        const std::optional<fs::file_time_type> changed = modified(file);
        if (changed && *changed > *made) edited.push_back(file);
    }
    return edited;
}

// Runs a command with its output appended to `log`.
host::ToolResult runLogged(const std::vector<std::string>& command, const std::string& log) {
    host::ToolCommand tool;
    tool.arguments = command;
    tool.outputFile = log;
    tool.output = host::ToolOutput::Append;
    return host::runTool(tool);
}

// The line of a build's output that says what failed: its first error, else its last line.
std::string firstErrorOf(const std::string& log) {
    std::ifstream file(log);
    std::string line, last;
    while (std::getline(file, line)) {
        if (line.empty()) continue;
        if (line.find("error") != std::string::npos || line.find("Error") != std::string::npos)
            return line;
        last = line;
    }
    return last;
}

}  // namespace

bool isCMakeTreeOf(const package::PackageLayout& layout) {
    std::ifstream cache(fs::path(layout.buildDirectory) / "CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);) {
        if (line.rfind(key, 0) != 0) continue;
        std::error_code error;
        return fs::equivalent(line.substr(key.size()), layout.packageRoot, error);
    }
    return false;
}

std::optional<std::string> staleBuild(const package::PackageLayout& layout, Judged judged) {
    const fs::path root = layout.packageRoot;
    const fs::path build = layout.buildDirectory;
    // Sources and programs are compared where both are the package's and its build's; a folder
    // given on its own (sources kept apart, programs made elsewhere) is taken as it is.
    if (!layout.solutionSources.empty() && isInside(layout.solutionSources, root) &&
        isInside(layout.solutionPrograms, build)) {
        for (const fs::path& source : filesOf(layout.solutionSources, {".cpp", ".py"})) {
            const std::string name = source.stem().string();
            const fs::path program = layout.programOf(name);
            const fs::path product =
                fs::exists(program) ? program : fs::path(layout.compileRecordOf(name));
            if (auto stale = newerSource({source}, product)) return stale;
        }
    }
    // A test set or a jury program that a build made, beside the sources it was made from; one
    // given from elsewhere (committed, or made by other means) is taken as it is.
    const fs::path tests = layout.tests;
    if (judged == Judged::Everything && isInside(tests, build)) {
        std::vector<fs::path> inputs = filesOf(root / "testset" / "manual", {".in"});
        if (!layout.plan.empty()) inputs.push_back(layout.plan);
        if (auto stale = newerSource(inputs, tests / "manifest.tsv")) return stale;
        const std::vector<fs::path> edited = editedTestFiles(tests);
        if (!edited.empty()) return messages::editedInTheBuild(edited.front().string());
    }
    const std::vector<fs::path> reader = filesOf(root / "reader", {".cpp", ".h"});
    for (const auto& [program, folder] :
         {std::pair<std::string, std::string>{layout.validator, "validator"},
          {layout.checker, "checker"}}) {
        if (!isInside(program, build) || !fs::is_directory(root / folder)) continue;
        std::vector<fs::path> sources = filesOf(root / folder, {".cpp", ".h"});
        sources.insert(sources.end(), reader.begin(), reader.end());
        if (auto stale = newerSource(sources, program)) return stale;
    }
    return std::nullopt;
}

BuildFirstResult buildFirst(const package::PackageLayout& layout, int jobs, Judged judged) {
    BuildFirstResult result;
    const fs::path build = layout.buildDirectory;
    if (isCMakeTreeOf(layout)) {
        // One command at a time brings a build tree up to date; the others wait for it.
        const fs::path runnerDirectory = build / "runner";
        std::error_code error;
        fs::create_directories(runnerDirectory, error);
        const std::string log = (runnerDirectory / "build.log").string();
        const int lock = open((runnerDirectory / "build.lock").c_str(),
                              O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (lock >= 0) flock(lock, LOCK_EX);
        struct Unlock {
            int fd;
            ~Unlock() {
                if (fd >= 0) close(fd);
            }
        } unlock{lock};
        fs::remove(log, error);

        // A test file edited in the build tree: the set is made again from the plan.
        const fs::path tests = layout.tests;
        if (judged == Judged::Everything && isInside(tests, build)) {
            for (const fs::path& file : editedTestFiles(tests))
                result.notes.push_back(messages::regeneratedTestFile(file.string()));
            if (!result.notes.empty()) fs::remove(tests / "manifest.tsv", error);
        }
        // Configured again, so that a solution or a hand-written test added or removed joins the
        // build: the folders' lists are taken when the tree is configured.
        const std::vector<std::string> configure = {"cmake", "-S", layout.packageRoot, "-B",
                                                    layout.buildDirectory};
        const std::vector<std::string> make = {"cmake",
                                               "--build",
                                               layout.buildDirectory,
                                               "--target",
                                               judgedTarget,
                                               "--parallel",
                                               std::to_string(std::max(1, jobs))};
        for (const std::vector<std::string>& command : {configure, make}) {
            const host::ToolResult ran = runLogged(command, log);
            if (ran.succeeded()) continue;
            // A tool that never started wrote nothing; one that said nothing is named by its end.
            std::string why = ran.started() ? firstErrorOf(log) : "";
            if (why.empty()) why = host::failureOf(ran);
            result.problem = messages::buildFailed(layout.buildAsNamed, why, log);
            return result;
        }
    }
    if (std::optional<std::string> stale = staleBuild(layout, judged))
        result.problem = messages::staleBuildRefused(*stale, layout.buildAsNamed);
    return result;
}

}  // namespace runner
