// Every text of the package's declarations, sources and test manifest: what is wrong in
// problem.yaml, submissions.yaml, the solutions folder or the manifest. A fault inside a file
// is named "FILE:LINE: KEY: what is wrong", lines counted from 1.
#pragma once

#include <cstdio>
#include <string>

#include "package/message_text.h"

namespace package::messages {

// The prefix of every message that can name a line: at("p.yaml", 3) is "p.yaml:3: ". It ends in a
// space, so callers append the key or text directly. Faults of a file as a whole start with the
// file name alone.
inline std::string at(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// Reading the files.
inline std::string cannotReadFile(const std::string& path) { return "cannot read " + path; }
// Carries no line of its own; any position has to come within `what`.
inline std::string badYaml(const std::string& file, const std::string& what) {
    return file + ": not valid YAML: " + what;
}

// problem.yaml.
inline std::string notAMapOfKeys(const std::string& file, int line, const std::string& key) {
    // `key` is the key whose value is not a map, as `limits` in "p.yaml:2: limits: expected a map
    // of keys" for `limits: 5`.
    return at(file, line) + key + ": expected a map of keys";
}
// `where`: the map's key path with a dot ("limits."), empty at the top.
inline std::string notAPlainKey(const std::string& file, int line, const std::string& where) {
    // Drops the dot that ends `where`: "limits." gives "p.yaml:4: limits: a key must be a plain
    // text". At the top `where` is empty, and without the test the message would get a stray ": "
    // after the line.
    return at(file, line) +
           (where.empty() ? std::string() : where.substr(0, where.size() - 1) + ": ") +
           "a key must be a plain text";
}
// For a key missing at the top of the file, where no line can be named: "p.yaml: missing limits".
inline std::string missingKey(const std::string& file, const std::string& key) {
    return file + ": missing " + key;
}
// For a key missing inside a map; `line` is that of the map, since the key itself has none.
inline std::string missingKeyIn(const std::string& file, int line, const std::string& map,
                                const std::string& key) {
    return at(file, line) + map + ": missing " + key;
}
// `key` is the full path, as "limits.ouput". `known` is passed in because the top of the file and
// `limits` accept different keys.
inline std::string unknownProblemKey(const std::string& file, int line, const std::string& key,
                                     const std::string& known) {
    return at(file, line) + key + ": unknown key (known: " + known + ")";
}
// `line` is where the key comes again and `firstLine` where it stood first. It serves both files:
// "limits.memory" in one, "a.permitted" in the other.
inline std::string givenTwice(const std::string& file, int line, const std::string& key,
                              int firstLine) {
    return at(file, line) + key + ": given twice (first on line " + std::to_string(firstLine) + ")";
}
// For a plain value that does not read as a number, such as `fast`. Where the value is a list or a
// map there is no text to quote, and expectedANumber is used.
inline std::string notANumber(const std::string& file, int line, const std::string& key,
                              const std::string& value) {
    return at(file, line) + key + ": " + quoted(value) + " is not a number";
}
inline std::string expectedANumber(const std::string& file, int line, const std::string& key) {
    return at(file, line) + key + ": expected a number";
}
// `range`: "0.1 to 60 seconds", "at least 1 MiB"...
inline std::string outOfRange(const std::string& file, int line, const std::string& key,
                              const std::string& value, const std::string& range) {
    // `value` is a text, not a double, so that the message can repeat the file's own spelling:
    // "1e-6 is out of range (0.1 to 60 seconds)".
    return at(file, line) + key + ": " + value + " is out of range (" + range + ")";
}
inline std::string notAText(const std::string& file, int line, const std::string& key) {
    return at(file, line) + key + ": expected a text";
}
// The quotes matter for an empty name, which shows as "" and not as a gap.
inline std::string badShortName(const std::string& file, int line, const std::string& value) {
    return at(file, line) + "short_name: " + quoted(value) +
           " is not lower-case letters and digits";
}

// submissions.yaml.
inline std::string noSolutionsDeclared(const std::string& file) {
    return file + ": declares no solution (expected a map from solution name to its verdicts)";
}
// Here the name itself is at fault, so it is quoted and not used as a key path.
inline std::string badSolutionName(const std::string& file, int line, const std::string& name) {
    return at(file, line) + quoted(name) +
           " is not a program name (letters, digits, '_', '-', '.')";
}
// For two solutions of one name; a key repeated inside one solution is reported by givenTwice.
inline std::string declaredTwice(const std::string& file, int line, const std::string& name,
                                 int firstLine) {
    return at(file, line) + name + ": declared twice (first on line " + std::to_string(firstLine) +
           ")";
}
inline std::string notAMap(const std::string& file, int line, const std::string& name) {
    return at(file, line) + name + ": expected a map with permitted and required";
}
// The known keys are written out here, so a new key of a solution has to be added to this text as
// well.
inline std::string unknownKey(const std::string& file, int line, const std::string& name,
                              const std::string& key) {
    return at(file, line) + name + "." + key +
           ": unknown key (known: permitted, required, writes_answers)";
}
inline std::string notTrueOrFalse(const std::string& file, int line, const std::string& name,
                                  const std::string& key) {
    return at(file, line) + name + "." + key + ": expected true or false";
}
// Answers must come from a solution that has to pass every test. One permitted [AC, WA] may be
// wrong on some test, so it cannot write them.
inline std::string answerWriterNotAccepted(const std::string& file, int line,
                                           const std::string& name) {
    return at(file, line) + name +
           ".writes_answers: only a solution permitted exactly [AC] may write the jury answers";
}
// `line` belongs to the second solution that claims the answers, `firstLine` to the first.
inline std::string answerWriterTwice(const std::string& file, int line, const std::string& name,
                                     int firstLine) {
    return at(file, line) + name +
           ".writes_answers: a second solution writes the answers (the first on line " +
           std::to_string(firstLine) + "); keep one";
}
// Names no line, because no single declaration is at fault.
inline std::string noAnswerWriter(const std::string& file) {
    return file +
           ": no solution is permitted exactly [AC], so none writes the test set's answers; "
           "declare one `permitted: [AC]`";
}
// Covers a plain value, `permitted: AC`, as well as a list inside the list, `required: [[WA]]`.
inline std::string notAVerdictList(const std::string& file, int line, const std::string& name,
                                   const std::string& key) {
    return at(file, line) + name + "." + key + ": not a list of verdicts";
}
// The code is quoted as written, since case counts: "ac" is unknown although AC is known. The list
// of codes is fixed here and has to follow what the parser accepts.
inline std::string unknownVerdict(const std::string& file, int line, const std::string& name,
                                  const std::string& key, const std::string& code) {
    return at(file, line) + name + "." + key + ": unknown verdict " + quoted(code) +
           " (known: AC, WA, PE, TLE, MLE, RTE, CE)";
}
// Only for a list that is given and empty; leaving `permitted` out permits the default verdicts
// instead.
inline std::string nothingPermitted(const std::string& file, int line, const std::string& name) {
    return at(file, line) + name + ".permitted: permits no verdict";
}
// Permitted [AC] with required [TLE] could never be met: the run that satisfies one rule breaks
// the other.
inline std::string requiredNotPermitted(const std::string& file, int line, const std::string& name,
                                        const std::string& code) {
    return at(file, line) + name + ".required: requires " + code + " but does not permit it";
}

inline std::string noteText(const std::string& what) { return "note: " + what; }
// A solution that does not compile, with the first error of its compiler.
inline std::string doesNotCompile(const std::string& solution, const std::string& firstError) {
    return solution + " does not compile: " + firstError;
}
// A record of a failed compilation that holds no line.
inline std::string compilerSaidNothing() { return "the compiler failed without a message"; }

// The solutions folder against the declarations.
inline std::string sourceNotDeclared(const std::string& source, const std::string& name,
                                     const std::string& declarations) {
    // Starts with the source's path and no line, as the fault is a file without any declaration to
    // point to.
    return source + ": no declaration of " + name + " in " + declarations;
}
// The opposite case to sourceNotDeclared. Both accepted extensions are spelled out; `directory`
// comes without a slash at its end, as one is added here.
inline std::string declarationWithoutSource(const std::string& file, int line,
                                            const std::string& name, const std::string& directory) {
    return at(file, line) + name + ": declared, but there is no source " + directory + "/" + name +
           ".cpp or " + directory + "/" + name + ".py";
}
// A declaration whose name is the file name of an undeclared source.
inline std::string declaredWithExtension(const std::string& file, int line, const std::string& name,
                                         const std::string& source, const std::string& stem) {
    // Such a name gets this far because a dot is allowed in program names. For `haul.cpp` the
    // message gives `haul` as the name to declare.
    return at(file, line) + name + ": a solution is declared by its name without the extension, " +
           stem + " (its source is " + source + ")";
}
// A declaration a letter or two off the name of an undeclared source.
inline std::string declaredNearSource(const std::string& file, int line, const std::string& name,
                                      const std::string& source, const std::string& sourceName) {
    // Put as a question, since a similar spelling is only a guess at what was meant.
    return at(file, line) + name + ": declared, but there is no such source; the source " + source +
           " has no declaration: is " + sourceName + " meant?";
}
// A solution is known by its name without the extension, so x.cpp and x.py would both claim the
// name x.
inline std::string twoSources(const std::string& first, const std::string& second) {
    return first + ": one solution, two sources (also " + second + ")";
}
inline std::string cannotListDirectory(const std::string& directory, const std::string& why) {
    return "cannot list " + directory + ": " + why;
}

// The test manifest.
inline std::string badManifestLine(const std::string& file, int line) {
    // One text for three faults: no tab, nothing before the tab, or something other than digits
    // there.
    return at(file, line) + "expected a test number, a tab and the plan line";
}
inline std::string testListedTwice(const std::string& file, int line, const std::string& id,
                                   int firstLine) {
    return at(file, line) + "test " + id + " is listed twice (first on line " +
           std::to_string(firstLine) + ")";
}
inline std::string missingTestFile(const std::string& path) { return "missing test file " + path; }
inline std::string emptyTestSet(const std::string& file) { return file + ": lists no test"; }

// The test set against its plan, its repeats and its committed sums.
inline std::string testRepeats(const std::string& test, const std::string& plan,
                               const std::string& first, const std::string& firstPlan) {
    return "test " + test + " (" + plan + ") repeats test " + first + " (" + firstPlan + ")";
}
// An empty `listed` means that the manifest has no such test; it prints as the bare word missing,
// while a plan line prints in quotes.
inline std::string manifestDoesNotFollowPlan(const std::string& test, const std::string& planned,
                                             const std::string& listed) {
    return "the test set is not built from the plan: test " + test + " is " + quoted(planned) +
           " in the plan, " + (listed.empty() ? "missing" : quoted(listed)) + " in the manifest";
}
// The reverse of the message above: the manifest goes on where the plan has ended or has no such
// test.
inline std::string planHasNoLineFor(const std::string& test, const std::string& listed) {
    return "the test set is not built from the plan: the manifest's test " + test + " (" +
           quoted(listed) + ") has no plan line";
}
// Shows at most the first 40 bytes, so that a damaged file cannot flood the message; a shorter
// line is shown whole.
inline std::string sumsLineUnreadable(const std::string& line) {
    return "line " + quoted(line.substr(0, 40)) + " unreadable";
}
// This and the next two are fragments without file or line, meant to be joined into the `faults`
// of sumsDoNotMatch.
inline std::string sumsFileMissing(const std::string& name) { return name + " missing"; }
inline std::string sumsFileDiffers(const std::string& name) { return name + " differs"; }
inline std::string sumsFileNotListed(const std::string& name) { return name + " not listed"; }
// Begins with a space because it is appended to a list cut short: "001.in differs and 3 more".
inline std::string andMore(std::size_t count) { return " and " + std::to_string(count) + " more"; }
// `faults`: what sumsMismatch found; `refresh`: the command that rewrites the sums.
inline std::string sumsDoNotMatch(const std::string& sumsPath, const std::string& faults,
                                  const std::string& refresh) {
    // The command stands between backquotes, apart from the sentence, so that it can be copied
    // whole.
    return sumsPath + " does not match the generated test set (" + faults + "); refresh it with `" +
           refresh + "`";
}

}  // namespace package::messages
