// Support for the end-to-end tests of the export: the solution programs that `runner export`
// may run to see a solution's first failing test. Those runs are under the package's memory
// limit, which a sanitized program cannot even start under, so a sanitizer build of the tests
// gets plain builds of the declared solutions, compiled here as a judge compiles them.
#pragma once

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "package/declarations.h"
#include "testing/child_process.h"

namespace haul_export {

inline std::string judgeableSolutions(const std::string& scratch) {
#ifdef SANITIZED_BUILD
    namespace fs = std::filesystem;
    const fs::path sources = fs::path(PACKAGE_ROOT) / "solutions";
    const fs::path built = fs::path(scratch) / "plain-solutions";
    fs::create_directories(built);
    std::vector<std::thread> compiles;
    for (const package::SolutionDeclaration& declaration :
         package::loadSubmissions((sources / "submissions.yaml").string())) {
        const fs::path source = sources / (declaration.name + ".cpp");
        if (!fs::exists(source)) {
            fs::copy_file(sources / (declaration.name + ".py"), built / (declaration.name + ".py"));
            continue;
        }
        const std::string output = (built / declaration.name).string();
        compiles.emplace_back([source, output] {
            runChild(JUDGE_COMPILER, {"-O2", "-std=c++17", source.string(), "-o", output}, "");
        });
    }
    for (std::thread& compile : compiles) compile.join();
    return built.string();
#else
    (void)scratch;
    return std::string(BUILD_DIR) + "/solutions";
#endif
}

}  // namespace haul_export
