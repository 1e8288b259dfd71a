// Bringing the build up to date before it is judged.
#include "runner/build_first.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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

}  // namespace

std::string causeOfBuildFailure(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);

    const std::string cmakeErrorAt = "CMake Error at ";
    auto isCompilerError = [](const std::string& line) {
        for (const char* mark : {": error: ", ": fatal error: ", "undefined reference to "}) {
            if (line.find(mark) != std::string::npos) return true;
        }
        return false;
    };
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (line.rfind(cmakeErrorAt, 0) == 0) {
            // CMake indents the text under its header, in paragraphs; its list of the extensions
            // it tried for a missing source says nothing the file's name does not.
            std::string text;
            for (std::size_t next = at + 1; next < lines.size(); ++next) {
                const std::string& part = lines[next];
                if (part.empty()) continue;
                if (part[0] != ' ') break;
                const std::string words = part.substr(part.find_first_not_of(' '));
                if (words.rfind("Tried extensions", 0) == 0) break;
                if (!text.empty()) text += ' ';
                text += words;
            }
            std::string where = line.substr(cmakeErrorAt.size());
            if (!where.empty() && where.back() == ':') where.pop_back();
            // A message of our own names its file itself; CMake's own names the command's place.
            const std::string ownMessage = " (message)";
            if (where.size() > ownMessage.size() &&
                where.compare(where.size() - ownMessage.size(), ownMessage.size(), ownMessage) ==
                    0 &&
                !text.empty())
                return text;
            return text.empty() ? where : where + ": " + text;
        }
        if (isCompilerError(line)) return line;
    }
    std::string last;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (line.find("error") != std::string::npos || line.find("Error") != std::string::npos)
            return line;
        last = line;
    }
    return last;
}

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

std::optional<std::string> missingBuild(const package::PackageLayout& layout, Judged judged) {
    if (isCMakeTreeOf(layout)) return std::nullopt;
    std::error_code error;
    const bool testSetMissing = judged == Judged::Everything &&
                                isInside(layout.tests, layout.buildDirectory) &&
                                !fs::is_regular_file(fs::path(layout.tests) / "manifest.tsv", error);
    if (!fs::is_directory(layout.buildDirectory, error) || testSetMissing)
        return messages::noBuild(layout.buildAsNamed);
    return std::nullopt;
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
            std::string why = "";
            if (ran.started()) {
                std::ifstream file(log);
                std::ostringstream output;
                output << file.rdbuf();
                why = causeOfBuildFailure(output.str());
            }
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
