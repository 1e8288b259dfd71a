// Every text of the export: what is wrong with the package, its statement, its solutions or the
// output, the sentences the exported statements gain, and the lines of `runner export`.
#pragma once

#include <cstddef>
#include <string>

#include "package/message_text.h"

namespace haul_export::messages {

using package::messages::quoted;

// The sentences that the judge forms' statements gain in their Input and Output sections.
inline const char* const standardInputSentence = "The input is given on standard input.";
inline const char* const standardOutputSentence = "Write the output to standard output.";

// Files and zips.
inline std::string cannotRead(const std::string& path) { return "cannot read " + path; }
// Carries the path but no cause; cannotWriteZip below is the form that takes a reason as well.
inline std::string cannotWrite(const std::string& path) { return "cannot write " + path; }
inline std::string notAPlainPath(const std::string& path) {
    return quoted(path) + " is not a plain path inside a package";
}
inline std::string pathTwice(const std::string& path) {
    return "the export would hold " + path + " twice";
}
inline std::string notInTree(const std::string& path) { return "the export holds no " + path; }
inline std::string cannotWriteZip(const std::string& path, const std::string& why) {
    return "cannot write " + path + ": " + why;
}
inline std::string cannotReadZip(const std::string& path) { return "cannot read the zip " + path; }

// problem.yaml.
inline std::string badShortName(const std::string& file, const std::string& name) {
    // States the rule that isShortName in material.cpp applies (a to z, 0 to 9, not empty), so the
    // two must change together. The quotes keep an empty name visible.
    return file + ": short_name " + quoted(name) +
           " is not lower-case letters and digits only (it names every export's directory)";
}
inline std::string missingMetadata(const std::string& file, const std::string& key) {
    // The key is the spelling in problem.yaml, such as "rights_owner", not the field name, so that
    // a reader can search the file for it.
    return file + ": " + key + " is missing, and every export writes it";
}

// The statement.
inline std::string unpairedDollar(std::size_t line) {
    return "line " + std::to_string(line) + ": a \"$\" without its closing \"$\" on that line";
}
inline std::string statementNoTitle() {
    // Has no subject and no file name: loadMaterial puts the statement's path and a colon before
    // errors raised while it converts the statement, and the words read on from there. The texts
    // about its title, samples and sections below follow the same pattern.
    return "does not begin with the title, a heading \"# <name>\"";
}
inline std::string statementTitleDiffers(const std::string& title, const std::string& name) {
    // Shows both names in quotes, so that a difference in spacing or case can be seen.
    return "its title " + quoted(title) + " is not the name " + quoted(name) + " of problem.yaml";
}
inline std::string statementSecondTitle() { return "has a second \"# \" heading"; }
inline std::string statementSamplesNotPaired(std::size_t blocks) {
    // Gives the count found: three blocks, for example, leave an input without its output.
    return "its Samples section holds " + std::to_string(blocks) +
           " code blocks, not pairs of an input and an output";
}
inline std::string statementLacksSection(const std::string& name) {
    return "has no section \"## " + name + "\"";
}
inline std::string mathSpanTwice(const std::string& math) {
    return "the mathematics " + quoted(math) + " came out twice";
}
inline std::string statementStillNames(const std::string& what, const std::string& name,
                                       const std::string& section) {
    return "the exported " + what + " still names " + name + ": keep the file-based form in \"## " +
           section + "\"";
}
inline std::string mathCommandUnknown(const std::string& command, const std::string& math) {
    // The list of known commands is written out by hand and must follow what the HTML statement
    // can show. Each backslash is doubled for C++, so the reader sees \le and not \\le.
    return "the mathematics " + quoted(math) + " uses " + quoted(command) +
           ", which the HTML statement cannot show (known: \\le \\ge \\lt \\gt \\times \\cdot "
           "\\ldots \\,)";
}

// The solution description.
inline std::string solutionTextBeforeSection() {
    // Like the statement's texts, this one names no file, since loadMaterial adds the solution
    // description's path to errors raised while it makes the slides.
    return "has text between the title and its first section \"## ...\", which no slide holds";
}
inline std::string noSolutionDescription(const std::string& path) {
    // Names the path itself, because loadMaterial throws this outside the try blocks that would
    // put a path in front.
    return "no solution description " + path +
           " (the task's analysis, which judges' tools turn into the solution slides)";
}
inline std::string solutionHasNoSection() { return "has no section \"## ...\""; }

// The test set.
inline std::string moreSamplesThanTests(std::size_t samples) {
    return "the statement has " + std::to_string(samples) + " samples, more than the test set";
}
inline std::string testNotCrLf(const std::string& path) {
    // judgeTestData gives this for a lone LF as well as for a stray CR; in both cases the LF form
    // could not be turned back into the same valid test.
    return path + ": a line end other than CR LF, so its LF form would not be the same test";
}
inline std::string answerHasCr(const std::string& path) {
    return path + ": holds a CR, but a judge's text files end their lines with LF only";
}
inline std::string sampleDiffers(std::size_t sample, const std::string& test) {
    // The sample is counted from 1 while the test goes by its id, as in "sample 1 is not test
    // 001". Either the input or the answer may be what differs, so the text names both.
    return "the statement's sample " + std::to_string(sample) + " is not test " + test +
           " (its LF form and its answer)";
}
inline std::string planLineWithoutRule(const std::string& test, const std::string& line) {
    // The quoted line is the one from the test plan, and the two forms named here are those the
    // generator description can express; a further form would have to be added to this text.
    return "test " + test + ": the plan line " + quoted(line) +
           " is neither \"manual FILE\" nor \"gen\" and a mode of the generator, so the "
           "generator description cannot make it";
}
inline std::string noAnswerWriter() {
    // Takes no argument, since the trouble lies with the solutions as a whole: a solution that
    // permits AC together with another verdict does not count.
    return "no solution is permitted AC alone, so the generator description has none to write "
           "the answers";
}

// The judge-built programs.
inline std::string includeNotFound(const std::string& file, const std::string& header) {
    return file + " includes " + quoted(header) + ", which is not in the package";
}
inline std::string unitTwice(const std::string& unit) {
    return unit + " is given twice as a translation unit of one program";
}
inline std::string badJudgeSourceLine(const std::string& file, int line) {
    // Begins as compilers do, with file and line. The five kinds of line are spelt out here, so a
    // new kind has to be added to this text too.
    return file + ":" + std::to_string(line) +
           ": expected \"validator PATH\", \"checker PATH\", \"checker_program PATH\", "
           "\"generator PATH\" or \"generator_program PATH\" (and each kind); rebuild";
}

// The tools the export runs, and what they make.
inline std::string toolFailed(const std::string& tool, const std::string& why) {
    // For a tool that was run and failed; the two texts below are for a run that raised no error
    // and yet left no file.
    return tool + " failed: " + why;
}
inline std::string noCmsCheckerBuilt() { return "the compiler wrote no checker of CMS"; }
inline std::string noStatementPdf() { return "pdflatex wrote no statement.pdf"; }

// Solutions.
inline std::string noSolutionSource(const std::string& name, const std::string& directory) {
    // Names both extensions that adaptedSolutions tries, so a third one there needs a change here.
    return "no source " + name + ".cpp or " + name + ".py in " + directory;
}
inline std::string cannotAdaptLanguage(const std::string& file) {
    return file + ": only C++ (.cpp) and Python (.py) solutions can be adapted";
}
inline std::string unknownRedirection(const std::string& file, const std::string& statement) {
    // Quotes the first line of the statement only, to keep the message on one line. Without a line
    // end, find returns npos and substr takes the whole statement.
    return file +
           ": a redirection that is neither stdin from \"haul.in\" nor stdout to "
           "\"haul.out\": " +
           quoted(statement.substr(0, statement.find('\n')));
}
inline std::string unendedRedirection(const std::string& file, std::size_t line) {
    return file + ":" + std::to_string(line) + ": the redirection's statement does not end";
}
// What a solution must do to be exported.
inline std::string redirectionsFix() {
    // Begins with a semicolon because it is the tail of another message and not a sentence of its
    // own. It gives the C++ and the Python form in full, so that an author can copy the one
    // needed.
    return "; a judge runs it on standard input and output, so open the files with exactly "
           "freopen(\"haul.in\", \"r\", stdin) and freopen(\"haul.out\", \"w\", stdout) (Python: "
           "sys.stdin = open(\"haul.in\") and sys.stdout = open(\"haul.out\", \"w\")), which the "
           "export blanks";
}
// One format skipped, the others written.
inline std::string formatSkipped(const std::string& format, const std::string& problem,
                                 const std::string& why) {
    // Puts format, problem and reason in one line, as in "FORMAT skipped: PROBLEM: WHY", so the
    // reason should hold no line end.
    return format + " skipped: " + problem + ": " + why;
}
inline std::string redirectionsNotTwo(const std::string& file, int input, int output) {
    // Gives both counts even when only one is wrong: 2 and 0 read as "2 redirections of stdin" and
    // "0 of stdout", which shows whether a line is missing or doubled.
    return file + ": " + std::to_string(input) + " redirections of stdin from \"haul.in\" and " +
           std::to_string(output) + " of stdout to \"haul.out\", expected one of each";
}
inline std::string interrupted() { return "interrupted"; }

// Where submissions go.
inline std::string checkerFailureHasNoVerdict() {
    return "a checker failure is no verdict a judge files a submission under";
}
inline std::string leftOutOfLegacy(const std::string& name, const std::string& verdictSet,
                                   const std::string& needed) {
    // The needed part ends the sentence after "it would need", so it has to be a phrase that reads
    // on from there. The verdict set arrives already written as text.
    return name + " left out: no folder of this format holds " + verdictSet +
           ", as a folder here names the one failing verdict its solutions must get; it would "
           "need " +
           needed;
}
inline std::string leftOutOfRules(const std::string& name, const std::string& verdictSet,
                                  const std::string& needed) {
    // Differs from leftOutOfLegacy in its reason: there a folder stands for one failing verdict,
    // here a folder other than accepted/ only demands that some failing verdict occurs.
    return name + " left out: no folder of this format holds " + verdictSet +
           ", as each but accepted/ requires a failing verdict; it would need " + needed;
}
inline std::string legacyTimeLimit(const std::string& limit, const std::string& multiplier) {
    // The unit is added here, so the limit must come without one: "2" reads "not the declared 2
    // s". The 1 s is fixed text, so it holds only while the multiplier passed in is chosen to give
    // that result.
    return "the format states no time limit; a judge computes 1 s from our accepted runs "
           "(time_multiplier " +
           multiplier + "), not the declared " + limit + " s";
}
inline std::string nameNotForIni(const std::string& name) {
    return "the name " + quoted(name) +
           " holds a double quote or a line end, which "
           "domjudge-problem.ini cannot hold";
}

// A CMS task as its loader would import it.
inline std::string cmsTaskNotYaml(const std::string& why) {
    return "task.yaml is not a YAML map of keys: " + why;
}
inline std::string cmsKeyMissing(const std::string& key) {
    // A warning about silence: the import would go through without the key, so the loss would not
    // show up as an error there.
    return "task.yaml has no " + key + ", and CMS would import the task without it";
}
inline std::string cmsKeyNotValue(const std::string& key) {
    return "task.yaml: " + key + " is not a single value";
}
inline std::string cmsKeyNotPositive(const std::string& key, const std::string& value) {
    // Takes the value as text and quotes it, because what stands in the file may be no number at
    // all.
    return "task.yaml: " + key + " " + quoted(value) + " is not a positive number";
}
inline std::string cmsNotWholeNumber(const std::string& what) {
    return "task.yaml: " + what + " is not a whole number of 0 or more";
}
inline std::string cmsTestFileMissing(const std::string& path) {
    return "the task has no " + path + ", and CMS's import would fail half way";
}
inline std::string cmsTestFileExtra(const std::string& path, long long tests) {
    // Complements cmsTestFileMissing: that text is for a file short of n_input, this one for a
    // file beyond it, which would be dropped without failing the import.
    return "the task holds " + path + ", beyond the " + std::to_string(tests) +
           " tests of n_input, which CMS would not import";
}
inline std::string cmsBadPublicTest(const std::string& item, long long tests) {
    // Tests count from 0, so ten tests read "0 to 9". The word "once" makes the text fit a
    // repeated item as well as one out of range. The range makes sense only for at least one test.
    return "task.yaml: public_testcases names " + quoted(item) + ", not one of the tests 0 to " +
           std::to_string(tests - 1) + " once";
}
inline std::string cmsScoreModeNotMax(const std::string& mode) {
    return "task.yaml: score_mode " + quoted(mode) +
           " is not \"max\", the rule that the best submission counts";
}
inline std::string cmsScoreTypeUnknown(const std::string& type) {
    return "task.yaml: score_type " + quoted(type) + " is not GroupSum or GroupMin";
}
inline std::string cmsGroupNotPair() {
    // Covers two faults in one text, a group of the wrong shape and a count below 1, so it names
    // no value.
    return "task.yaml: a group of score_type_parameters is not [points, count] with a count of "
           "1 or more";
}
inline std::string cmsGroupsCover(long long covered, long long tests) {
    // The counts of all groups together must equal n_input: groups of 3 and 4 tests cover 7, which
    // is wrong for a task of 10.
    return "task.yaml: the groups of score_type_parameters cover " + std::to_string(covered) +
           " tests, not the " + std::to_string(tests) + " of n_input";
}
inline std::string cmsGroupsScore(long long points, long long total) {
    // The same kind of sum as in cmsGroupsCover, but over the points: groups of 40 and 50 give 90,
    // not a total_value of 100.
    return "task.yaml: the groups of score_type_parameters give " + std::to_string(points) +
           " points, not total_value " + std::to_string(total);
}
inline std::string cmsProgramMissing(const std::string& path) {
    return "the task has no program " + path;
}
inline std::string cmsStatementMissing() {
    return "the task has no statement/statement.pdf, without which CMS's import fails";
}

// The command.
inline std::string unknownFormat(const std::string& name) {
    return "unknown format " + quoted(name);
}
// The usage line after a misuse of the command.
inline const char* usage() {
    // A fixed text without values, hence a plain pointer to a literal. An option added to the
    // command's main ones has to be written in here by hand.
    return "usage: runner export [--package DIR] [--build DIR] [--output DIR] [--format NAME]"
           " [OPTIONS] (runner export --help lists every option)";
}
inline std::string commandError(const std::string& what) { return "runner export: " + what; }

// Why the last package run does not prove the package sound.
inline std::string noReport(const std::string& path) {
    // This text and those down to runStale are clauses without a full stop, because the texts
    // after them place a reason in the middle of a sentence or in brackets.
    return "no package run has written " + path;
}
inline std::string reportUnreadable(const std::string& path, const std::string& why) {
    return path + " is no report of the runner (" + why + ")";
}
inline std::string runIncomplete(const std::string& reason) {
    return "the last package run did not finish: " + reason;
}
inline std::string runPartial() {
    // A run over part of the solutions or tests says nothing about the rest, so it is no proof
    // even when it ended well.
    return "the last package run judged some solutions or tests only";
}
inline std::string runFound(const std::string& verdict) {
    return "the last package run found " + verdict;
}
inline std::string runStale(const std::string& startedAt, const std::string& path) {
    // Shows the start time and the newer path, so that a reader can see which change the run did
    // not cover.
    return "the last package run (started " + startedAt + ") is older than " + path;
}
// The export refused, and what to do.
inline std::string notProvenSound(const std::string& why) {
    // The reason stands between a colon and a semicolon, so it must not end with a full stop of
    // its own.
    return "not exported: " + why +
           "; run the runner until it ends \"package sound\", or export with --force";
}
// A forced export: on standard output, and in every export's note.
inline std::string forcedLine(const std::string& why) {
    // Names UNPROVEN.txt literally, so the file's name where it is written and the name here must
    // stay the same.
    return "forced: not proven sound (" + why + "); every export holds UNPROVEN.txt";
}
inline std::string unprovenNote(const std::string& why) {
    // Unlike the other texts this is the content of a file: two lines, each with its line end,
    // with the reason alone on the second.
    return "This export was forced (runner export --force): the package was not proven sound "
           "when it was written.\n" +
           why + "\n";
}
inline std::string exportedLine(const std::string& format, const std::string& directory,
                                const std::string& zip, std::size_t files,
                                unsigned long long bytes) {
    // Reads, for example, "FORMAT: DIR and ZIP (12 files, 3456 bytes)". Both numbers are printed
    // as given, so the caller decides what they count.
    return format + ": " + directory + " and " + zip + " (" + std::to_string(files) + " files, " +
           std::to_string(bytes) + " bytes)";
}

}  // namespace haul_export::messages
