// Test support for end-to-end tests written as tables of scenarios: each row a change to the
// files of a fresh directory (most often a copy of a fixture package), a command line, and the
// exit code and output lines expected of it. Rows name paths only known at run time by
// placeholders ("{package}"), and times or counts that differ from run to run by patterns.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace scenario {

// Names in braces, each replaced by its value wherever a row's text holds it.
class Placeholders {
  public:
    Placeholders& set(const std::string& name, const std::string& value);
    std::string operator()(std::string text) const;
    std::vector<std::string> operator()(std::vector<std::string> texts) const;

  private:
    std::vector<std::pair<std::string, std::string>> values_;
};

// One change to the files under a scenario's directory, by a path relative to it.
struct FileChange {
    enum class Kind { Write, Copy, Replace, Remove };
    Kind kind = Kind::Write;
    std::string path;
    std::string text;         // Write: the bytes; Copy: the file copied; Replace: what is replaced
    std::string replacement;  // Replace: what replaces it (its first occurrence)
    bool executable = false;  // Write: executable by every user, as a build makes programs
};

FileChange writes(const std::string& path, const std::string& bytes);
FileChange writesProgram(const std::string& path, const std::string& bytes);
FileChange copies(const std::string& path, const std::string& source);
FileChange replaces(const std::string& path, const std::string& from, const std::string& to);
FileChange removes(const std::string& path);

// Makes each change under `root`, parent directories included, its texts and paths with the
// placeholders put in. Throws std::runtime_error naming the change that cannot be made (a
// replaced text that is not in its file, a file that cannot be written), so that a row never
// runs on a package other than the one it describes.
void applyChanges(const std::vector<FileChange>& changes, const std::string& root,
                  const Placeholders& placeholders);

// A copy of a directory tree, links copied as links.
void copyTree(const std::string& from, const std::string& to);

std::string readFile(const std::string& path);

// The lines of a text, without their line ends; a last line without one counts.
std::vector<std::string> linesOf(const std::string& text);

// The lines that start with one of `prefixes`, in their order; every line when there are none.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& prefixes);

// In a pattern '#' stands for a whole number of one or more digits (a time, a count that differs
// from run to run) and '*' for any text, none included; every other character stands for itself.
bool matchesPattern(const std::string& pattern, const std::string& line);

// Whether there are as many lines as patterns and each line matches its pattern; otherwise names
// the first line that does not, with every line.
::testing::AssertionResult linesMatch(const std::vector<std::string>& patterns,
                                      const std::vector<std::string>& lines);

}  // namespace scenario
