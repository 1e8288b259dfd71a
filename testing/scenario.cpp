// Scenario tables: placeholders, file changes, and lines matched by patterns.
#include "testing/scenario.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Puts a scenario row's file changes on disk and judges the lines a run printed. Placeholder
// values go into paths and texts first; the changes are then made in list order below one root, so
// a later change works on what an earlier one left. For the judging, text is split into lines and
// compared one by one with patterns by a recursive matcher. A change that fails throws, while a
// mismatch comes back as a GoogleTest result.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Matches the pattern from index p against the line from index at. Both only move forward, and
// success needs both used up at once.
bool matchesFrom(const std::string& pattern, std::size_t p, const std::string& line,
                 std::size_t at) {
    while (p < pattern.size()) {
        if (pattern[p] == '*') {
            // Tries the shortest text for '*' first. The bound is inclusive so that '*' can take
            // the whole rest: "a*" on "ab" succeeds only with rest at 2.
            for (std::size_t rest = at; rest <= line.size(); ++rest) {
                if (matchesFrom(pattern, p + 1, line, rest)) return true;
            }
            return false;
        }
        if (pattern[p] == '#') {
            // A whole number: the run of digits ends where the line's does, so "#" never
            // matches part of a number.
            if (at >= line.size() || !isDigit(line[at])) return false;
            while (at < line.size() && isDigit(line[at])) ++at;
            ++p;
            continue;
        }
        if (at >= line.size() || line[at] != pattern[p]) return false;
        ++p;
        ++at;
    }
    return at == line.size();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed and the write does not clear that, so this check
    // reports it too.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string quoted(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  | " + line + "\n";
    return text;
}

}  // namespace

Placeholders& Placeholders::set(const std::string& name, const std::string& value) {
    // The braces are stored with the name, so lookup is a plain text search. If a name is set
    // twice, the earlier value takes its occurrences.
    values_.emplace_back("{" + name + "}", value);
    return *this;
}

std::string Placeholders::operator()(std::string text) const {
    // Values go in by order of set(): with a as "{b}" and then b as "x", "{a}" ends as "x"; set
    // the other way round it ends as "{b}". Unknown names stay as written.
    for (const auto& [name, value] : values_) {
        for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos;) {
            text.replace(at, name.size(), value);
            // Skips the inserted value; a value that holds its own name would otherwise be
            // replaced without end.
            at += value.size();
        }
    }
    return text;
}

std::vector<std::string> Placeholders::operator()(std::vector<std::string> texts) const {
    for (std::string& text : texts) text = (*this)(text);
    return texts;
}

FileChange writes(const std::string& path, const std::string& bytes) {
    return {FileChange::Kind::Write, path, bytes, "", false};
}

FileChange writesProgram(const std::string& path, const std::string& bytes) {
    return {FileChange::Kind::Write, path, bytes, "", true};
}

// The source travels in the text field. It is not joined to the root, so a relative one is taken
// from the working directory.
FileChange copies(const std::string& path, const std::string& source) {
    return {FileChange::Kind::Copy, path, source, "", false};
}

FileChange replaces(const std::string& path, const std::string& from, const std::string& to) {
    return {FileChange::Kind::Replace, path, from, to, false};
}

FileChange removes(const std::string& path) {
    return {FileChange::Kind::Remove, path, "", "", false};
}

void applyChanges(const std::vector<FileChange>& changes, const std::string& root,
                  const Placeholders& placeholders) {
    for (const FileChange& change : changes) {
        // An absolute path would replace the root in this join, so rows must give relative ones.
        const fs::path path = fs::path(root) / placeholders(change.path);
        switch (change.kind) {
            case FileChange::Kind::Write:
                writeBytes(path, placeholders(change.text));
                if (change.executable) {
                    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
                }
                break;
            case FileChange::Kind::Copy: {
                // Bytes and permissions as they are: a copied program stays a program.
                const fs::path source = placeholders(change.text);
                if (path.has_parent_path()) fs::create_directories(path.parent_path());
                fs::copy_file(source, path, fs::copy_options::overwrite_existing);
                break;
            }
            case FileChange::Kind::Replace: {
                std::string bytes = readFile(path.string());
                const std::string from = placeholders(change.text);
                const std::size_t at = bytes.find(from);
                if (at == std::string::npos) {
                    throw std::runtime_error("\"" + from + "\" is not in " + path.string());
                }
                writeBytes(path, bytes.replace(at, from.size(), placeholders(change.replacement)));
                break;
            }
            case FileChange::Kind::Remove:
                // remove_all reports a missing path as 0 removed, not as an error, so the count is
                // what exposes it. A directory goes with its contents.
                if (fs::remove_all(path) == 0)
                    throw std::runtime_error("nothing to remove at " + path.string());
                break;
        }
    }
}

void copyTree(const std::string& from, const std::string& to) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    // An empty file sets the fail bit on `bytes`, which does not matter here: str() still gives
    // "".
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // An empty text gives no lines, "a\n\n" gives "a" and "", and a '\r' before the line end stays
    // in the line.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& prefixes) {
    if (prefixes.empty()) return lines;
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        for (const std::string& prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0) {
                kept.push_back(line);
                break;
            }
        }
    }
    return kept;
}

bool matchesPattern(const std::string& pattern, const std::string& line) {
    return matchesFrom(pattern, 0, line, 0);
}

::testing::AssertionResult linesMatch(const std::vector<std::string>& patterns,
                                      const std::vector<std::string>& lines) {
    // Compares the shared length first, so a differing line is named even when the counts differ
    // too.
    for (std::size_t i = 0; i < patterns.size() && i < lines.size(); ++i) {
        if (!matchesPattern(patterns[i], lines[i])) {
            return ::testing::AssertionFailure()
                   << "line " << i + 1 << " is\n  | " << lines[i] << "\nwhere\n  | " << patterns[i]
                   << "\nwas expected; the lines:\n"
                   << quoted(lines);
        }
    }
    if (patterns.size() != lines.size()) {
        return ::testing::AssertionFailure() << lines.size() << " lines where " << patterns.size()
                                             << " were expected; the lines:\n"
                                             << quoted(lines) << "the expected:\n"
                                             << quoted(patterns);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace scenario
