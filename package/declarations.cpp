// Reading problem.yaml and submissions.yaml with yaml-cpp. yaml-cpp keeps every entry of a map
// in file order, a repeated key included, but looks a key up by its first entry only; so every
// map is walked whole here, and a key seen twice is refused instead of silently shadowed.
#include "package/declarations.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "package/file_bytes.h"
#include "package/messages.h"

namespace package {
namespace {

// Limits are declared in MiB and kept in bytes; limitsOf converts with this.
constexpr std::uint64_t bytesPerMebibyte = 1024 * 1024;
// Used when limits has no output key; unlike time_limit and memory, that key may be left out.
constexpr double defaultOutputLimitMebibytes = 64;

// Sensible limits of a contest task; anything outside is a typing slip, not a choice.
constexpr double leastTimeLimit = 0.1, largestTimeLimit = 60;  // seconds
constexpr double leastMemory = 16, largestMemory = 16 * 1024;  // MiB
constexpr double leastOutput = 1, largestOutput = 16 * 1024;   // MiB
constexpr int leastProcesses = 1, largestProcesses = 256;

// Shown in the message for an unknown key. It is only text: a key added to the table in
// parseProblem has to be added here as well, and one added to limitsOf in limitKeys.
const char* const problemKeys =
    "name, short_name, uuid, author, source, license, rights_owner, task_rules, limits";
const char* const limitKeys = "time_limit, memory, output, processes";

// Turns an unreadable file into a DeclarationError, so callers of the load functions handle it
// like any fault in the file's text.
std::string readDeclaredFile(const std::string& path) {
    std::optional<std::string> bytes = fileBytes(path);
    if (!bytes) throw DeclarationError(messages::cannotReadFile(path));
    return *bytes;
}

// yaml-cpp's own exceptions for malformed text stop here and go on as DeclarationError with the
// file's name, which is the type callers catch.
YAML::Node parseYaml(const std::string& yamlText, const std::string& fileName) {
    try {
        return YAML::Load(yamlText);
    } catch (const YAML::Exception& error) {
        throw DeclarationError(messages::badYaml(fileName, error.what()));
    }
}

// yaml-cpp counts lines from 0, and messages count from 1. For nodes read from a file the result
// is therefore at least 1, which lets parseSubmissions use 0 for "none".
int lineOf(const YAML::Node& node) { return node.Mark().line + 1; }

// One entry of a map: its key's text and line, and its value.
struct Entry {
    std::string key;
    // The key's line, not the value's: messages about a value that starts further down still point
    // to its key.
    int line = 0;
    YAML::Node value;
};

// The entries of a map in file order; `where` prefixes the key in a message ("limits.").
std::vector<Entry> entriesOf(const YAML::Node& map, const std::string& fileName,
                             const std::string& where) {
    std::vector<Entry> entries;
    // Where each key was first seen, so that the message for a repeat can name both lines.
    std::map<std::string, int> firstLine;
    for (const auto& pair : map) {
        // YAML allows a list or a map as a key. Such a key has no text to compare or to name, so
        // it is refused before Scalar is called.
        if (!pair.first.IsScalar())
            throw DeclarationError(messages::notAPlainKey(fileName, lineOf(pair.first), where));
        Entry entry{pair.first.Scalar(), lineOf(pair.first), pair.second};
        // For a repeated key, emplace inserts nothing and seen points to the first entry, whose
        // line goes into the message.
        auto [seen, isNew] = firstLine.emplace(entry.key, entry.line);
        if (!isNew) {
            throw DeclarationError(
                messages::givenTwice(fileName, entry.line, where + entry.key, seen->second));
        }
        entries.push_back(entry);
    }
    return entries;
}

// Reads a number within least and largest, both ends included. The key is passed with its prefix
// ("limits.memory") and is used, like the range text, for messages only.
double numberIn(const Entry& entry, const std::string& fileName, const std::string& key,
                double least, double largest, const std::string& range) {
    if (!entry.value.IsScalar())
        throw DeclarationError(messages::expectedANumber(fileName, entry.line, key));
    // Kept as written, so that a message quotes the file's own spelling and not a converted
    // number.
    std::string text = entry.value.Scalar();
    double value = 0;
    try {
        value = entry.value.as<double>();
    } catch (const YAML::Exception&) {
        throw DeclarationError(messages::notANumber(fileName, entry.line, key, text));
    }
    // NaN fails both comparisons, so it is refused with the infinities.
    if (!(value >= least && value <= largest)) {
        throw DeclarationError(messages::outOfRange(fileName, entry.line, key, text, range));
    }
    return value;
}

// A stream drops trailing zeros, so 0.1 reads "0.1" and 60 reads "60", where std::to_string would
// give "0.100000" and "60.000000".
std::string numberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Built from the same constants that numberIn compares with, so the range in the message cannot
// drift from the range enforced: "0.1 to 60 seconds".
std::string rangeText(double least, double largest, const std::string& unit) {
    return numberText(least) + " to " + numberText(largest) + " " + unit;
}

// Turns the limits map into ProblemLimits. The keys may come in any order, so whether a required
// one is absent is known only after the loop.
ProblemLimits limitsOf(const Entry& limitsEntry, const std::string& fileName) {
    if (!limitsEntry.value.IsMap())
        throw DeclarationError(messages::notAMapOfKeys(fileName, limitsEntry.line, "limits"));
    ProblemLimits result;
    bool timeGiven = false, memoryGiven = false;
    // Held in MiB until the end, so the default and a declared value go through the same
    // conversion.
    double outputMebibytes = defaultOutputLimitMebibytes;
    for (const Entry& entry : entriesOf(limitsEntry.value, fileName, "limits.")) {
        std::string key = "limits." + entry.key;
        if (entry.key == "time_limit") {
            result.timeLimitSeconds =
                numberIn(entry, fileName, key, leastTimeLimit, largestTimeLimit,
                         rangeText(leastTimeLimit, largestTimeLimit, "seconds"));
            timeGiven = true;
        } else if (entry.key == "memory") {
            double mebibytes = numberIn(entry, fileName, key, leastMemory, largestMemory,
                                        rangeText(leastMemory, largestMemory, "MiB"));
            // Fractions of a MiB are allowed: 16.5 becomes 17301504 bytes. The range check in
            // numberIn has already ruled out negative and huge values, so the cast fits.
            result.memoryLimitBytes = static_cast<std::uint64_t>(mebibytes * bytesPerMebibyte);
            memoryGiven = true;
        } else if (entry.key == "output") {
            outputMebibytes = numberIn(entry, fileName, key, leastOutput, largestOutput,
                                       rangeText(leastOutput, largestOutput, "MiB"));
        } else if (entry.key == "processes") {
            std::string range = rangeText(leastProcesses, largestProcesses, "processes");
            double processes =
                numberIn(entry, fileName, key, leastProcesses, largestProcesses, range);
            // numberIn accepts any number in the range, so 2.5 gets this far and is refused here;
            // the cast below would otherwise cut it to 2 silently.
            if (processes != std::floor(processes)) {
                throw DeclarationError(messages::outOfRange(
                    fileName, entry.line, key, entry.value.Scalar(), "a whole number, " + range));
            }
            result.processes = static_cast<int>(processes);
        } else {
            throw DeclarationError(
                messages::unknownProblemKey(fileName, entry.line, key, limitKeys));
        }
    }
    // A missing key has no line of its own, so the message gives the line of limits.
    if (!timeGiven) {
        throw DeclarationError(
            messages::missingKeyIn(fileName, limitsEntry.line, "limits", "time_limit"));
    }
    if (!memoryGiven) {
        throw DeclarationError(
            messages::missingKeyIn(fileName, limitsEntry.line, "limits", "memory"));
    }
    result.outputLimitBytes = static_cast<std::uint64_t>(outputMebibytes * bytesPerMebibyte);
    return result;
}

// Compares character ranges directly, so the result does not depend on the locale. An empty text
// is refused.
bool isLowerCaseLettersAndDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Reads the list under permitted or required. A code given twice counts once, as the result is a
// set, and an empty list gives an empty set, which the caller judges.
std::set<Verdict> verdictList(const Entry& entry, const std::string& fileName,
                              const std::string& solution) {
    // A single code without list brackets or dashes is a scalar and is refused too.
    if (!entry.value.IsSequence())
        throw DeclarationError(
            messages::notAVerdictList(fileName, entry.line, solution, entry.key));
    std::set<Verdict> verdicts;
    for (const YAML::Node& item : entry.value) {
        if (!item.IsScalar()) {
            // Faults in an item are reported at the item's own line, which in a list written over
            // several lines is not the key's.
            throw DeclarationError(
                messages::notAVerdictList(fileName, lineOf(item), solution, entry.key));
        }
        std::string code = item.Scalar();
        std::optional<Verdict> verdict = parseDeclarableVerdict(code);
        if (!verdict) {
            throw DeclarationError(
                messages::unknownVerdict(fileName, lineOf(item), solution, entry.key, code));
        }
        verdicts.insert(*verdict);
    }
    return verdicts;
}

// A solution name is a file name in the solutions folder, never a path out of it.
bool isPlainProgramName(const std::string& name) {
    // "." and ".." consist of permitted characters and would pass the loop, so they are refused by
    // name. A slash is refused by the loop.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

ProblemDeclaration parseProblem(const std::string& yamlText, const std::string& fileName) {
    YAML::Node root = parseYaml(yamlText, fileName);
    // An empty file parses to a null node, which is no map, so it is reported as lacking limits,
    // the one key that must be there.
    if (!root.IsMap()) throw DeclarationError(messages::missingKey(fileName, "limits"));

    ProblemDeclaration problem;
    // Ties each text key to the field it fills. The pointers go into the local problem, so the
    // table must not outlive it.
    const std::pair<const char*, std::string*> texts[] = {
        {"name", &problem.metadata.name},
        {"short_name", &problem.metadata.shortName},
        {"uuid", &problem.metadata.uuid},
        {"author", &problem.metadata.author},
        {"source", &problem.metadata.source},
        {"license", &problem.metadata.license},
        {"rights_owner", &problem.metadata.rightsOwner},
        {"task_rules", &problem.taskRules},
    };
    bool limitsGiven = false;
    for (const Entry& entry : entriesOf(root, fileName, "")) {
        if (entry.key == "limits") {
            problem.limits = limitsOf(entry, fileName);
            limitsGiven = true;
            continue;
        }
        std::string* target = nullptr;
        for (const auto& [key, text] : texts) {
            // Compares the text, since entry.key is a std::string. A key that matches no row
            // leaves target null and is refused below.
            if (entry.key == key) target = text;
        }
        if (!target) {
            throw DeclarationError(
                messages::unknownProblemKey(fileName, entry.line, entry.key, problemKeys));
        }
        // Skipping here also passes over the checks below: "short_name:" with no value is
        // accepted, while short_name: "" is a scalar and fails as a bad short name.
        if (entry.value.IsNull()) continue;  // "author:" with nothing after it: left empty
        if (!entry.value.IsScalar())
            throw DeclarationError(messages::notAText(fileName, entry.line, entry.key));
        *target = entry.value.Scalar();
        // Kept so that a later message about the named rules can point to this line.
        if (entry.key == "task_rules") problem.taskRulesLine = entry.line;
        if (entry.key == "short_name" && !isLowerCaseLettersAndDigits(*target))
            throw DeclarationError(messages::badShortName(fileName, entry.line, *target));
    }
    if (!limitsGiven) throw DeclarationError(messages::missingKey(fileName, "limits"));
    return problem;
}

// The whole file is parsed and checked, so a fault outside limits, such as an unknown key, throws
// here too.
ProblemLimits parseProblemLimits(const std::string& yamlText, const std::string& fileName) {
    return parseProblem(yamlText, fileName).limits;
}

// The path serves as the file name in messages as well.
ProblemDeclaration loadProblem(const std::string& path) {
    return parseProblem(readDeclaredFile(path), path);
}

ProblemLimits loadProblemLimits(const std::string& path) {
    return parseProblemLimits(readDeclaredFile(path), path);
}

// Reads a map from solution name to a map of its keys. Faults throw at the first one found, so a
// returned list has passed every check here, and its order is the file's order, which the choice
// of a default writer relies on.
std::vector<SolutionDeclaration> parseSubmissions(const std::string& yamlText,
                                                  const std::string& fileName) {
    YAML::Node root = parseYaml(yamlText, fileName);
    // A file that is empty or holds only comments has no map at its root and gets the same message
    // as an empty map.
    if (!root.IsMap() || root.size() == 0)
        throw DeclarationError(messages::noSolutionsDeclared(fileName));

    std::vector<SolutionDeclaration> declarations;
    // Names are checked for repeats here and not through entriesOf, because a repeated solution
    // has its own message and its name is checked first.
    std::map<std::string, int> firstLine;
    int answerWriterLine = 0;  // of the `writes_answers: true` seen, if any
    for (const auto& pair : root) {
        SolutionDeclaration declaration;
        declaration.line = lineOf(pair.first);
        if (!pair.first.IsScalar())
            throw DeclarationError(messages::notAPlainKey(fileName, declaration.line, ""));
        declaration.name = pair.first.Scalar();
        if (!isPlainProgramName(declaration.name)) {
            throw DeclarationError(
                messages::badSolutionName(fileName, declaration.line, declaration.name));
        }
        auto [seen, isNew] = firstLine.emplace(declaration.name, declaration.line);
        if (!isNew) {
            throw DeclarationError(messages::declaredTwice(fileName, declaration.line,
                                                           declaration.name, seen->second));
        }
        const YAML::Node& body = pair.second;
        // A name with nothing after its colon has a null value and is refused; a solution that
        // needs no keys has to be written with an empty map, {}.
        if (!body.IsMap())
            throw DeclarationError(messages::notAMap(fileName, declaration.line, declaration.name));
        bool permittedGiven = false;
        int writesAnswersLine = 0;
        // Both start at the solution's own line, so a message has a line to give even when the key
        // is absent.
        int permittedLine = declaration.line, requiredLine = declaration.line;
        for (const Entry& entry : entriesOf(body, fileName, declaration.name + ".")) {
            if (entry.key == "permitted") {
                declaration.permitted = verdictList(entry, fileName, declaration.name);
                permittedGiven = true;
                permittedLine = entry.line;
            } else if (entry.key == "required") {
                declaration.required = verdictList(entry, fileName, declaration.name);
                requiredLine = entry.line;
            } else if (entry.key == "writes_answers") {
                bool writes = false;
                // decode returns false on a text that is no boolean instead of throwing, so this
                // message can name the solution and the key.
                if (!entry.value.IsScalar() || !YAML::convert<bool>::decode(entry.value, writes))
                    throw DeclarationError(messages::notTrueOrFalse(fileName, entry.line,
                                                                    declaration.name, entry.key));
                declaration.writesAnswers = writes;
                writesAnswersLine = entry.line;
            } else {
                throw DeclarationError(
                    messages::unknownKey(fileName, entry.line, declaration.name, entry.key));
            }
        }
        if (!permittedGiven) {
            // Everything a run can get: a solution that is meant not to compile says so.
            for (Verdict verdict : allVerdicts) {
                // With permitted left out, a required CompileError therefore fails the check
                // below; such a solution has to list it under permitted too.
                if (verdict != Verdict::CheckerFailure && verdict != Verdict::CompileError)
                    declaration.permitted.insert(verdict);
            }
        }
        // Reached by "permitted: []": no result could satisfy such a declaration.
        if (declaration.permitted.empty()) {
            throw DeclarationError(
                messages::nothingPermitted(fileName, permittedLine, declaration.name));
        }
        // Required verdicts must be a subset of the permitted ones. This runs after all keys are
        // read, since required may stand before permitted in the file.
        for (Verdict verdict : declaration.required) {
            if (!declaration.permitted.count(verdict)) {
                throw DeclarationError(messages::requiredNotPermitted(
                    fileName, requiredLine, declaration.name, verdictCode(verdict)));
            }
        }
        // Also waits for the whole entry, as mustBeAccepted needs the final verdict sets, with the
        // default for permitted filled in.
        if (declaration.writesAnswers) {
            if (!declaration.mustBeAccepted()) {
                throw DeclarationError(messages::answerWriterNotAccepted(
                    fileName, writesAnswersLine, declaration.name));
            }
            // Non-zero once an earlier solution has claimed the answers; both lines go into the
            // message.
            if (answerWriterLine) {
                throw DeclarationError(messages::answerWriterTwice(
                    fileName, writesAnswersLine, declaration.name, answerWriterLine));
            }
            answerWriterLine = writesAnswersLine;
        }
        declarations.push_back(declaration);
    }
    // Without a named writer, the first solution that must pass every test writes the answers.
    if (!answerWriterLine) {
        // By reference, so that the mark is set in the returned list and not on a copy. If no
        // solution must be accepted, none is marked, and answerWriterOf then returns null.
        for (SolutionDeclaration& declaration : declarations) {
            if (!declaration.mustBeAccepted()) continue;
            declaration.writesAnswers = true;
            break;
        }
    }
    return declarations;
}

// The pointer goes into the caller's vector: it holds only while that vector lives and is not
// changed. Null means that no solution is marked, which callers have to check.
const SolutionDeclaration* answerWriterOf(const std::vector<SolutionDeclaration>& declarations) {
    for (const SolutionDeclaration& declaration : declarations) {
        if (declaration.writesAnswers) return &declaration;
    }
    return nullptr;
}

// Throws DeclarationError both for a file that cannot be read and for one whose text is refused.
std::vector<SolutionDeclaration> loadSubmissions(const std::string& path) {
    return parseSubmissions(readDeclaredFile(path), path);
}

}  // namespace package
