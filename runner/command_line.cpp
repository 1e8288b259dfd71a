// The runner commands' shared command-line handling.
#include "runner/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "runner/messages.h"

// The texts only the option checks write.
namespace runner::messages {
namespace {

// Builds the command-line pieces that the commands' option definitions share: the name shown in
// the help, two range checks and the package path options. Each check is a CLI11 validator that
// keeps its bounds by value and looks at the text alone, answering with an empty string to accept
// it or with the whole message to reject it. The bounds in a message are therefore the ones
// enforced.
std::string notAWholeNumberIn(const std::string& text, const std::string& low,
                              const std::string& high) {
    return "\"" + text + "\" is not a whole number in [" + low + ", " + high + "]";
}
std::string notSecondsIn(const std::string& text, const std::string& low, const std::string& high) {
    return "\"" + text + "\" is not a number of seconds in [" + low + ", " + high + "]";
}

}  // namespace
}  // namespace runner::messages

namespace runner::command_line {

namespace {

// A number as a person writes it: 0.001, 3600, 1024 (no exponent, no trailing zeros).
std::string plain(double value) {
    std::ostringstream text;
    // The default precision of six digits would print 1000000 as 1e+06; fifteen keep such bounds
    // plain.
    text.precision(15);
    text << value;
    return text.str();
}

}  // namespace

std::string programName(const char* argv0, const std::string& command, bool isDefault) {
    // A null argv0 must be tested first, because comparing a std::string with a null pointer is
    // undefined.
    if (isDefault && (argv0 == nullptr || command != argv0)) return "runner";
    return "runner " + command;
}

CLI::Validator wholeNumberIn(unsigned long long low, unsigned long long high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            // strtoull reports overflow through errno and never clears it, so a stale value would
            // reject a good number.
            errno = 0;
            char* end = nullptr;
            // Digits only: strtoull alone would take a sign or blanks before them.
            const bool digits = !text.empty() && text[0] >= '0' && text[0] <= '9';
            const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
            // end stops at the first unread character: "2.5" leaves it on the dot and is refused.
            if (!digits || *end != '\0' || errno != 0 || value < low || value > high) {
                return messages::notAWholeNumberIn(text, std::to_string(low), std::to_string(high));
            }
            return std::string();
        },
        "");
}

CLI::Validator secondsIn(double low, double high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            errno = 0;
            char* end = nullptr;
            // Every comparison with nan is false, so the range test below is a negated "inside";
            // testing for "outside" would let nan through.
            const double value = std::strtod(text.c_str(), &end);
            // strtod also takes "nan" and "inf": neither is within the range.
            if (text.empty() || *end != '\0' || errno != 0 || !(value >= low && value <= high)) {
                return messages::notSecondsIn(text, plain(low), plain(high));
            }
            return std::string();
        },
        "");
}

void addPackagePaths(CLI::App& app, package::LayoutOptions& paths) {
    app.add_option("--package", paths.packageRoot, "package root (default: the current directory)");
    app.add_option("--build", paths.buildDirectory,
                   "build directory (default: <package>/build/release)");
    app.add_option("--problem", paths.problem, "problem.yaml (default: <package>/problem.yaml)");
    app.add_option("--submissions", paths.submissions,
                   "submissions.yaml (default: <package>/solutions/submissions.yaml)");
    app.add_option("--solutions", paths.solutions,
                   "directory of the built solution programs (default: <build>/solutions)");
    app.add_option("--checker", paths.checker,
                   "checker program (default: <build>/checker/checker)");
}

}  // namespace runner::command_line
