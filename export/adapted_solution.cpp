// Blanking the file redirections of a solution source.
#include "export/adapted_solution.h"

#include <vector>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

// Turns a solution that redirects its streams to files into one that uses standard input and
// output, handling C++ or Python by the ending of the file name. Either way the source is split
// into lines, each redirection is classified by countRedirection and then blanked in place, and
// the lines are joined again, so the remaining code keeps its line numbers. Exactly one input and
// one output redirection must be found; otherwise an ExportError is thrown and no text is
// returned.
const char* const inputFile = "\"haul.in\"";
// The double quotes are part of the searched text, so a file name in single quotes is not
// recognized.
const char* const outputFile = "\"haul.out\"";

// Each piece keeps its line feed, so joining the pieces gives back the same bytes: "a\r\nb"
// becomes "a\r\n" and "b". An empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The line with its content gone and its line end kept.
std::string blanked(const std::string& line) {
    // CR LF must be tested first, because such a line also ends with a line feed and would lose
    // its CR below.
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    if (!line.empty() && line.back() == '\n') return "\n";
    return "";
}

// True only when the marker is the first thing after the indentation; a comment that follows code
// on the same line does not count.
bool isCommentLine(const std::string& line, const char* marker) {
    const std::size_t at = line.find_first_not_of(" \t");
    return at != std::string::npos &&
           line.compare(at, std::char_traits<char>::length(marker), marker) == 0;
}

struct Redirections {
    int input = 0;
    int output = 0;
};

// A statement counts as input or output only when it holds both the file name and the matching
// stream.
void countRedirection(const std::string& statement, const char* inputStream,
                      const char* outputStream, Redirections& found, const std::string& fileName) {
    const bool input = statement.find(inputFile) != std::string::npos &&
                       statement.find(inputStream) != std::string::npos;
    const bool output = statement.find(outputFile) != std::string::npos &&
                        statement.find(outputStream) != std::string::npos;
    // Equal flags mean that neither direction was recognized or that both were in one statement;
    // neither case can be counted as a single redirection.
    if (input == output) throw ExportError(messages::unknownRedirection(fileName, statement));
    ++(input ? found.input : found.output);
}

// The index of the line that ends the C++ statement starting at `first`: braces and
// parentheses balance there, and it ends with ";" or with the "}" of a block.
std::size_t cppStatementEnd(const std::vector<std::string>& lines, std::size_t first,
                            const std::string& fileName) {
    // Parentheses and braces share one depth, carried from line to line.
    int depth = 0;
    // Once a brace has opened, only a closing "}" may end the statement. After "if (!freopen(...))
    // {" the depth is 1, so a "return 1;" inside does not end it.
    bool block = false;
    for (std::size_t i = first; i < lines.size(); ++i) {
        for (char c : lines[i]) {
            if (c == '(' || c == '{') ++depth;
            if (c == ')' || c == '}') --depth;
            if (c == '{') block = true;
        }
        // Trailing blanks and the line end are skipped, and a blank line yields a NUL, which
        // matches neither ending.
        const std::size_t last = lines[i].find_last_not_of(" \t\r\n");
        const char end = last == std::string::npos ? '\0' : lines[i][last];
        if (depth == 0 && (block ? end == '}' : end == ';')) return i;
    }
    // The index counts from 0, the reported line from 1.
    throw ExportError(messages::unendedRedirection(fileName, first + 1));
}

std::string adaptCpp(const std::string& source, const std::string& fileName) {
    std::vector<std::string> lines = splitLines(source);
    Redirections found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isCommentLine(lines[i], "//") || lines[i].find("freopen") == std::string::npos)
            continue;
        const std::size_t last = cppStatementEnd(lines, i, fileName);
        std::string statement;
        // The lines are joined before the check, so a file name and its stream may stand on
        // different lines. This must also happen before the blanking below erases them.
        for (std::size_t j = i; j <= last; ++j) statement += lines[j];
        countRedirection(statement, "stdin", "stdout", found, fileName);
        for (std::size_t j = i; j <= last; ++j) lines[j] = blanked(lines[j]);
        // Continues behind the blanked statement, as the loop adds the one step more.
        i = last;
    }
    if (found.input != 1 || found.output != 1) {
        throw ExportError(messages::redirectionsNotTwo(fileName, found.input, found.output));
    }
    std::string adapted;
    for (const std::string& line : lines) adapted += line;
    return adapted;
}

// Works on single lines, so the stream, the "=" and the "open(" must stand together. A plain
// "sys.stdin.readline()" has no "open(" and stays.
std::string adaptPython(const std::string& source, const std::string& fileName) {
    std::vector<std::string> lines = splitLines(source);
    Redirections found;
    for (std::string& line : lines) {
        if (isCommentLine(line, "#")) continue;
        const bool assignsStream = line.find("sys.stdin") != std::string::npos ||
                                   line.find("sys.stdout") != std::string::npos;
        if (!assignsStream || line.find('=') == std::string::npos ||
            line.find("open(") == std::string::npos) {
            continue;
        }
        countRedirection(line, "sys.stdin", "sys.stdout", found, fileName);
        line = blanked(line);
    }
    if (found.input != 1 || found.output != 1) {
        throw ExportError(messages::redirectionsNotTwo(fileName, found.input, found.output));
    }
    std::string adapted;
    for (const std::string& line : lines) adapted += line;
    return adapted;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first, or the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// The ending is compared exactly, so ".cc" or ".CPP" is refused with an ExportError.
std::string adaptToStandardStreams(const std::string& source, const std::string& fileName) {
    if (endsWith(fileName, ".cpp")) return adaptCpp(source, fileName);
    if (endsWith(fileName, ".py")) return adaptPython(source, fileName);
    throw ExportError(messages::cannotAdaptLanguage(fileName));
}

}  // namespace haul_export
