// The runner commands' options.
#include "runner/command_options.h"

#include <algorithm>
#include <thread>

#include "runner/command_line.h"
#include "runner/messages.h"
#include "task/registry.h"

// The texts only the option definitions write.
namespace runner::messages {
namespace {

// Defines the options of four commands, one defineOptions overload for each options structure. An
// overload binds each option to a field, so parsing writes straight into the structure, which must
// outlive the parse. Each begins with addPackagePaths, because that sets the repeat policy which
// the options added afterwards inherit. The defaults named in the help are text only and nothing
// here applies them, so text and behaviour have to be kept in step by hand.
std::string badTestSelection(const std::string& text) {
    return quoted(text) + " is neither a test number NNN nor a range A-B";
}
// Takes the two halves as they were typed and swaps them for the advice: "10-5" yields "write
// 5-10".
std::string reversedTestRange(const std::string& text, const std::string& first,
                              const std::string& last) {
    return quoted(text) + " is a reversed range: its first test comes after its last (write " +
           last + "-" + first + ")";
}

}  // namespace
}  // namespace runner::messages

namespace runner {

namespace {

// Nine digits at most keep the value within 999999999, which fits even a 32-bit long, so std::stol
// cannot throw on text accepted here. Leading zeros count towards the nine; signs, blanks and the
// empty string are refused.
bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// What every command's definition starts with.
void addPackagePaths(CLI::App& app, package::LayoutOptions& paths) {
    // CLI11 copies these defaults into an option at the moment it is added, so this has to run
    // before the first add_option. Options meant to collect several values override the policy
    // with TakeAll.
    app.option_defaults()->multi_option_policy(
        CLI::MultiOptionPolicy::TakeLast);  // the last counts
    // The qualifier matters: the bare name would call this function again, without end.
    command_line::addPackagePaths(app, paths);
}

void addWork(CLI::App& app, package::LayoutOptions& paths) {
    app.add_option("--work", paths.work,
                   "directory for the runs' temporary directories (default: <build>/runner/work)");
}

// Left out of the stress options, which take no test-set directory.
void addTests(CLI::App& app, package::LayoutOptions& paths) {
    app.add_option("--tests", paths.tests, "test-set directory (default: <build>/testset)");
}

}  // namespace

// hardware_concurrency may return 0 when the number of cores is unknown; the floor of 1 keeps the
// job count usable.
int defaultJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// Reads "7" as the range 7 to 7 and "5-10" as 5 to 10, both ends included, and keeps the original
// text with the numbers. The split is at the first dash, so "1-2-3" leaves "2-3" as the last
// number and fails, and "-5" fails on its empty first half. Anything malformed or reversed gives
// nullopt; telling the two apart is left to the check on --test.
std::optional<PackageConfiguration::TestRange> parseTestRange(const std::string& text) {
    const std::size_t dash = text.find('-');
    // Without a dash the count is npos, which takes the whole text.
    const std::string first = text.substr(0, dash);
    const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
    // The order of the tests is needed: std::stol throws on text without digits, and || reaches it
    // only once both halves are known to be decimal.
    if (!isDecimal(first) || !isDecimal(last) || std::stol(first) > std::stol(last))
        return std::nullopt;
    return PackageConfiguration::TestRange{std::stol(first), std::stol(last), text};
}

// The options of a package run. Path options have no check of their own here, so a missing file is
// not noticed while parsing, and the word "none" passes through as ordinary text.
void defineOptions(CLI::App& app, RunOptions& options) {
    package::LayoutOptions& paths = options.paths;
    addPackagePaths(app, paths);
    addTests(app, paths);
    app.add_option("--validator", paths.validator,
                   "validator program (default: <build>/validator/validator)");
    app.add_option("--validator-selftests", paths.validatorSelfTests,
                   "default: <package>/validator/selftests");
    app.add_option("--checker-selftests", paths.checkerSelfTests,
                   "default: <package>/checker/selftests");
    app.add_option("--report", paths.report,
                   "JSON report (default: <build>/runner/report.json); a run that does not reach "
                   "its end leaves it and writes NAME.incomplete.json beside it");
    addWork(app, paths);
    // The check sees the text before it is converted, so "2.5" gets the range message and not a
    // conversion error. The type name also appears in errors: a missing value reads "1 required N
    // missing".
    app.add_option("--jobs,-j", options.jobs,
                   "runs at a time, 1 to 1024 (default: all cores; 1: one at a time)")
        ->check(command_line::wholeNumberIn(1, 1024))
        ->type_name("N");
    app.add_option("--repeats", options.repeats,
                   "attempts of a run near a limit, judged by their median, 1 to 99 (default: 3)")
        ->check(command_line::wholeNumberIn(1, 99))
        ->type_name("N");
    // The range stands both in the description and in the check; a change to one needs the other.
    app.add_option("--wall-limit", options.wallLimitSeconds,
                   "wall-clock limit of a run in seconds, 0.001 to 3600 (default: 3 x the time "
                   "limit)")
        ->check(command_line::secondsIn(0.001, 3600))
        ->type_name("SECONDS");
    app.add_flag("--no-isolation", options.noIsolation,
                 "run the programs without a sandbox (only where isolation is impossible; the "
                 "reports say \"not isolated\")");
    app.add_flag("--fresh", options.fresh,
                 "judge every run again, taking nothing from the result store (default: reuse "
                 "the results whose programs, tests, checker and limits are unchanged)");
    app.add_option("--accounting", options.accounting,
                   "auto (control groups where they can be made, else the process limit) or "
                   "process-limit (even where control groups can be made: to compare the two)")
        ->check(CLI::IsMember({"auto", "process-limit"}));
    app.add_flag("--verbose", options.verbose,
                 "list every mismatch of a single run under the line of its solution (default: "
                 "the line alone; report.json and report.html hold every run)");
    app.add_option("--color", options.colour, "auto, always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    // TakeAll keeps every --solution given; under the inherited policy a second one would replace
    // the first.
    app.add_option("--solution", options.solutionNames,
                   "run only this declared solution (repeatable); a partial run")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // The check runs on each value given and only judges it: the parsed range is dropped and the
    // text goes on unchanged.
    app.add_option("--test", options.testSelections,
                   "run only this test, NNN, or the tests of a range A-B (repeatable); a partial "
                   "run")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(CLI::Validator(
            [](std::string& text) {
                if (parseTestRange(text)) return std::string();
                // Parsing has already failed here, so two decimal halves can only mean a reversed
                // range. "10-5" gets the message with the corrected order, while "1-x" falls
                // through to the general one.
                const std::size_t dash = text.find('-');
                if (dash != std::string::npos) {
                    const std::string first = text.substr(0, dash), last = text.substr(dash + 1);
                    if (isDecimal(first) && isDecimal(last))
                        return messages::reversedTestRange(text, first, last);
                }
                return messages::badTestSelection(text);
            },
            "NNN or A-B"));
    app.add_option("--sources", paths.sources,
                   "the solutions' sources, matched with the declarations (default: "
                   "<package>/solutions; none: not matched)");
    app.add_option("--sums", paths.sums,
                   "the committed sums of the test set (default: "
                   "<package>/testset/sha256sums.txt; none: not compared)");
    app.add_option("--plan", paths.plan,
                   "the test plan the manifest must follow (default: <package>/testset/plan.txt; "
                   "none: not compared)");
    app.add_option("--statement", paths.statement,
                   "the statement whose samples are the first tests (default: "
                   "<package>/statement/statement.md)");
    // The accepted names come from the registry, so "none" passes only if taskRulesNames() lists
    // it.
    app.add_option("--task-rules", options.taskRules,
                   "the task rules that check the test set (default: those problem.yaml names "
                   "in task_rules); none: a package of another task")
        ->check(CLI::IsMember(task::taskRulesNames()))
        ->type_name("NAME");
}

// The options of a stress run. Several numeric options set no type name, so their help and
// missing-value errors show CLI11's own name for the type instead of N or SECONDS.
void defineOptions(CLI::App& app, StressOptions& options) {
    package::LayoutOptions& paths = options.paths;
    addPackagePaths(app, paths);
    app.add_option("--plan", paths.plan,
                   "test plan for --add (default: <package>/testset/plan.txt)");
    addWork(app, paths);
    app.add_option("--solution", options.solutionNames,
                   "a declared solution to stress, repeatable (default: every declared one)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // The upper bound is 2^32 - 1, so an accepted seed fits an unsigned 32-bit integer.
    app.add_option("--seed", options.seed, "seed of the inputs, 0 to 4294967295 (default: 1)")
        ->check(command_line::wholeNumberIn(0, 4294967295ULL));
    app.add_option("--runs", options.runLimit,
                   "stop after this many inputs, 1 to 1000000000 (default: no limit)")
        ->check(command_line::wholeNumberIn(1, 1000000000ULL));
    // The default depends on whether --runs was given, which is not known while the options are
    // being defined.
    app.add_option("--seconds", options.secondsLimit,
                   "stop searching after this many seconds, 0.1 to 86400 (default: 30 when --runs "
                   "is not given)")
        ->check(command_line::secondsIn(0.1, 86400));
    app.add_option("--jobs,-j", options.jobs, "runs at a time, 1 to 1024 (default: all cores)")
        ->check(command_line::wholeNumberIn(1, 1024));
    app.add_option("--slow-load", options.slowLoad,
                   "largest load for the solutions permitted TLE, 1 to 100000 (default: 3000)")
        ->check(command_line::wholeNumberIn(1, 100000));
    app.add_flag("--no-isolation", options.noIsolation,
                 "run the programs without a sandbox (only where isolation is impossible; the "
                 "report says \"not isolated\")");
    app.add_option("--html", options.pagePath,
                   "also write the run as a page: its rate over time, each breaking input and "
                   "every step of its shrinking")
        ->type_name("FILE");
    app.add_flag("--add", options.add,
                 "append each breaking input to the plan, after a comment naming the solution");
}

// The options of an export. --report names the same field as in the package run, where it is the
// file to write; here it is the file to read, and both descriptions give the same default path.
void defineOptions(CLI::App& app, ExportOptions& options) {
    package::LayoutOptions& paths = options.paths;
    addPackagePaths(app, paths);
    app.add_option("--output", paths.exportOutput,
                   "where the exports go (default: <build>/export)");
    // No check on the names: an unknown format gets through parsing and is refused later, with a
    // message of its own and no usage line.
    app.add_option("--format", options.formats,
                   "a format to write, repeatable (default: every format)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--statement", paths.statement,
                   "the statement (default: <package>/statement/statement.md)");
    addTests(app, paths);
    app.add_option("--report", paths.report,
                   "the last package run's JSON report, which must prove the package sound "
                   "(default: <build>/runner/report.json)");
    app.add_flag("--force", options.force,
                 "export a package that its last run does not prove sound; every export then "
                 "holds UNPROVEN.txt saying why");
}

// The options of the time-limit command, which shares the test-set and work directories with the
// package run.
void defineOptions(CLI::App& app, TimelimitOptions& options) {
    package::LayoutOptions& paths = options.paths;
    addPackagePaths(app, paths);
    addTests(app, paths);
    addWork(app, paths);
    // The ceiling counts CPU time, unlike --wall-limit of the package run, which counts elapsed
    // time.
    app.add_option("--ceiling", options.ceilingSeconds,
                   "seconds of CPU time each run may go on to, 0.1 to 600 (default: 3 x the "
                   "declared time limit)")
        ->check(command_line::secondsIn(0.1, 600))
        ->type_name("SECONDS");
    app.add_option("--jobs,-j", options.jobs, "runs at a time, 1 to 1024 (default: all cores)")
        ->check(command_line::wholeNumberIn(1, 1024))
        ->type_name("N");
    app.add_flag("--no-isolation", options.noIsolation,
                 "run the programs without a sandbox (only where isolation is impossible)");
}

}  // namespace runner
