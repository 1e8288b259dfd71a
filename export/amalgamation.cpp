// Amalgamating translation units into one source file: a small lexer of C++ text (enough to
// tell identifiers from comments, literals and directives), the scan for unit-local names, and
// the rewriting.
#include "export/amalgamation.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// Turns a list of translation units into one source text, going over them twice. The first pass
// scans each unit for the names it keeps to itself and counts the units that share a name; the
// second writes the units in order, pulls in quoted includes where they are first met, and gives
// shared names a suffix. Both work on the tokens of lex, so a word in a comment or literal is not
// taken for a name. The scan must finish for the whole list before writing starts, because a clash
// with a later unit also changes the earlier one.
enum class TokenKind { Blank, Comment, Literal, Number, Identifier, Punctuation, Directive };

// A half-open range [begin, end) of the lexed text. It holds positions, not characters, so the
// text is needed again to spell it.
struct Token {
    TokenKind kind;
    std::size_t begin;
    std::size_t end;
};

bool isIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isIdentifierPart(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of a quoted literal that starts at `at` (the opening quote), escapes skipped.
std::size_t quotedEnd(const std::string& text, std::size_t at) {
    const char quote = text[at];
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != quote && text[i] != '\n') {
        // A backslash takes the next character with it, so the inner quote of "a\"b" does not end
        // the literal. The step of 2 can pass the end of the text, which the return below brings
        // back to size().
        i += text[i] == '\\' ? 2 : 1;
    }
    return i < text.size() ? i + 1 : text.size();
}

// The end of a raw string R"delimiter(...)delimiter" whose quote is at `at`.
std::size_t rawStringEnd(const std::string& text, std::size_t at) {
    const std::size_t open = text.find('(', at);
    if (open == std::string::npos) return text.size();
    // For R"x(a)" b)x" the delimiter is x and the search is for )x", so the earlier )" does not
    // end the string.
    const std::string close = ")" + text.substr(at + 1, open - at - 1) + "\"";
    const std::size_t found = text.find(close, open);
    return found == std::string::npos ? text.size() : found + close.size();
}

// The tokens cover the text without gaps or overlaps: each begins where the one before it ended,
// blanks and comments included. emitFile relies on this, since it rebuilds a file by copying the
// tokens one after another.
std::vector<Token> lex(const std::string& text) {
    std::vector<Token> tokens;
    // True while only blanks have been seen since the last line end. It tells the # of a directive
    // from a # inside a line.
    bool lineStart = true;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t begin = i;
        const char c = text[i];
        TokenKind kind = TokenKind::Punctuation;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                                       text[i] == '\r' || text[i] == '\f' || text[i] == '\v')) {
                if (text[i] == '\n') lineStart = true;
                ++i;
            }
            tokens.push_back({TokenKind::Blank, begin, i});
            continue;
        }
        if (c == '#' && lineStart) {
            // A directive runs to the end of its logical line.
            while (i < text.size() && text[i] != '\n') {
                // An escaped line end is stepped over as a pair, so a macro of several lines stays
                // one token.
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++i;
            }
            tokens.push_back({TokenKind::Directive, begin, i});
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string::npos ? text.size() : end;
            kind = TokenKind::Comment;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
            kind = TokenKind::Comment;
        } else if (c == '"' || c == '\'') {
            i = quotedEnd(text, i);
            kind = TokenKind::Literal;
        } else if (isDigit(c) || (c == '.' && i + 1 < text.size() && isDigit(text[i + 1]))) {
            // A pp-number, digit separators and exponent signs included.
            ++i;
            while (i < text.size()) {
                const char d = text[i];
                // A sign continues the number only right after an exponent letter: 1e+5 is one
                // token, 1+5 is three. A digit separator must be taken in below, or the quote in
                // 1'000 would open a character literal.
                if ((d == '+' || d == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E' ||
                                               text[i - 1] == 'p' || text[i - 1] == 'P')) {
                    ++i;
                } else if (isIdentifierPart(d) || d == '.' || d == '\'') {
                    ++i;
                } else {
                    break;
                }
            }
            kind = TokenKind::Number;
        } else if (isIdentifierStart(c)) {
            while (i < text.size() && isIdentifierPart(text[i])) ++i;
            kind = TokenKind::Identifier;
            // An encoding prefix or R belongs to the literal after it.
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const std::string prefix = text.substr(begin, i - begin);
                const bool raw = !prefix.empty() && prefix.back() == 'R';
                // LR gives raw with encoding L, and a plain R gives an empty encoding. Another
                // word that touches a quote stays an identifier, and the quote starts a token of
                // its own.
                const std::string encoding = raw ? prefix.substr(0, prefix.size() - 1) : prefix;
                if (encoding.empty() || encoding == "u8" || encoding == "u" || encoding == "U" ||
                    encoding == "L") {
                    i = raw && text[i] == '"' ? rawStringEnd(text, i) : quotedEnd(text, i);
                    kind = TokenKind::Literal;
                }
            }
        } else if ((c == ':' && i + 1 < text.size() && text[i + 1] == ':') ||
                   (c == '-' && i + 1 < text.size() && text[i + 1] == '>')) {
            // Kept as one token so that a single look at the previous token shows a qualified or
            // member name, and so that the > of an arrow is not counted as a closing angle
            // bracket.
            i += 2;
        } else {
            ++i;
        }
        tokens.push_back({kind, begin, i});
    }
    return tokens;
}

bool significant(const Token& token) {
    return token.kind != TokenKind::Blank && token.kind != TokenKind::Comment;
}

std::string spelling(const std::string& text, const Token& token) {
    return text.substr(token.begin, token.end - token.begin);
}

// The name a namespace-scope declaration introduces, from its tokens up to the `;` or the
// `{` of its body; empty when it introduces none that we rename (using-directives, static
// assertions, operators).
std::string declaredName(const std::vector<std::string>& head) {
    std::size_t start = 0;
    if (!head.empty() && head[0] == "template") {
        // Skips the parameter list to its matching >. In template <typename Sink> bool
        // translate(...) the search then starts at bool. A list that does not close leaves start
        // past the end, which gives an empty name.
        int angles = 0;
        for (start = 1; start < head.size(); ++start) {
            if (head[start] == "<") ++angles;
            if (head[start] == ">" && --angles == 0) break;
        }
        ++start;
    }
    if (start >= head.size()) return "";
    const std::string& first = head[start];
    if (first == "static_assert" || first == "friend") return "";
    for (const std::string& word : head) {
        if (word == "operator") return "";
    }
    if (first == "using") {
        // using Bytes = std::string has "=" as its third word and gives Bytes; using namespace std
        // has not and gives nothing.
        const bool alias = start + 2 < head.size() && head[start + 2] == "=";
        return alias ? head[start + 1] : "";
    }
    if (first == "struct" || first == "class" || first == "union" || first == "enum") {
        for (std::size_t i = start + 1; i < head.size(); ++i) {
            const std::string& word = head[i];
            if (word == "class" || word == "struct") continue;
            if (word == "[") {
                while (i < head.size() && head[i] != "]") ++i;
                continue;
            }
            if (isIdentifierStart(word[0])) return word;
            break;
        }
        return "";
    }
    // The last identifier before the parameters, the initializer or an array bound.
    std::string name;
    // Brackets inside template arguments must not stop the search. In std::function<void(int)>
    // callback the ( stands at depth 1 and is passed over, so the last identifier is callback. In
    // constexpr std::size_t kBlock = ... the name moves from std to size_t to kBlock, then = ends
    // it.
    int angles = 0;
    for (std::size_t i = start; i < head.size(); ++i) {
        const std::string& word = head[i];
        if (word == "<") ++angles;
        if (word == ">" && angles > 0) --angles;
        if (angles == 0 && (word == "(" || word == "=" || word == "[")) break;
        if (isIdentifierStart(word[0]) && word != "const" && word != "constexpr" &&
            word != "static" && word != "inline") {
            name = word;
        }
    }
    return name;
}

// Declarations are read directly inside Namespace and Anonymous. Other stands for the remaining
// braces, such as bodies and initializers, whose contents are skipped.
enum class ScopeKind { Namespace, Anonymous, Other };

struct Scope {
    ScopeKind kind;
    bool endsDeclaration = false;  // a function body: the declaration ends with its `}`
};

// Raw contents of every file read, by path inside the package.
std::string readText(const fs::path& root, const std::string& path) {
    std::ifstream file(root / path, std::ios::binary);
    if (!file) throw ExportError(messages::cannotRead((root / path).string()));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The package path that `#include "name"` in `includer` names: from the package root, or
// beside the including file.
std::string resolveInclude(const fs::path& root, const std::string& includer,
                           const std::string& name) {
    // The normalized path serves as the key for "already included", so different spellings must
    // agree: "shared.h" in lib/second.cpp and "lib/shared.h" both give lib/shared.h.
    if (fs::is_regular_file(root / name)) return fs::path(name).lexically_normal().generic_string();
    const std::string beside =
        (fs::path(includer).parent_path() / name).lexically_normal().generic_string();
    if (fs::is_regular_file(root / beside)) return beside;
    throw ExportError(messages::includeNotFound(includer, name));
}

// The quoted name of `#include "..."`, or nothing for any other directive.
bool quotedInclude(const std::string& directive, std::string& name) {
    std::size_t at = directive.find_first_not_of(" \t", 1);
    // The directive starts with #, so the search begins at 1 and allows blanks after it. `name` is
    // written only when the result is true.
    if (at == std::string::npos || directive.compare(at, 7, "include") != 0) return false;
    at = directive.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || directive[at] != '"') return false;
    const std::size_t close = directive.find('"', at + 1);
    if (close == std::string::npos) return false;
    name = directive.substr(at + 1, close - at - 1);
    return true;
}

bool isPragmaOnce(const std::string& directive) {
    std::istringstream words(directive.substr(1));
    std::string pragma, once, more;
    words >> pragma >> once;
    return pragma == "pragma" && once == "once" && !(words >> more);
}

std::string unitTag(const std::string& path) {
    std::string tag;
    for (char c : path) tag += isIdentifierPart(c) ? c : '_';
    return tag;
}

// Holds the state of one run. order_ and included_ grow while files are written, so an object
// serves for a single call of run().
class Amalgamator {
  public:
    Amalgamator(const AmalgamationRecipe& recipe, fs::path root)
        : recipe_(recipe), root_(std::move(root)) {}

    std::string run() {
        std::map<std::string, std::set<std::string>> localNames;
        std::map<std::string, int> unitsDeclaring;
        for (const std::string& unit : recipe_.units) {
            if (localNames.count(unit)) throw ExportError(messages::unitTwice(unit));
            localNames[unit] = unitLocalNames(readText(root_, unit));
            // A unit's names form a set, so a unit adds at most one to the count of a name,
            // however often it declares it.
            for (const std::string& name : localNames[unit]) ++unitsDeclaring[name];
        }
        out_ = "// " + recipe_.title +
               ".\n// One source file, made by `runner export` from these files of the haul "
               "package, each\n// included once where it is first included:\n";
        std::string body;
        for (std::size_t i = 0; i < recipe_.units.size(); ++i) {
            const std::string& unit = recipe_.units[i];
            std::map<std::string, std::string> renames;
            for (const std::string& name : localNames[unit]) {
                // With isBlank in lib/first.cpp and lib/second.cpp the count is 2, and the first
                // unit gets isBlank_lib_first_cpp. A name with count 1 keeps its spelling.
                if (unitsDeclaring[name] > 1) renames[name] = name + "_" + unitTag(unit);
            }
            if (unit == recipe_.renamedMainUnit) renames["main"] = recipe_.renamedMain;
            // Set before the unit is written and left alone during the recursion, so headers
            // pulled in by a unit are treated like that unit.
            inEntry_ = i == 0;
            emitFile(unit, renames, body);
        }
        // The list of files is known only once the body has been written, which is why the body is
        // built apart from out_.
        for (const std::string& path : order_) out_ += "//   " + path + "\n";
        return out_ + body;
    }

  private:
    void emitFile(const std::string& path, const std::map<std::string, std::string>& renames,
                  std::string& body) {
        order_.push_back(path);
        const std::string text = readText(root_, path);
        const std::vector<Token> tokens = lex(text);
        body += "\n// ---- " + path + "\n";
        // Where each significant token begins in `body`, to drop a qualifier.
        std::vector<std::pair<std::size_t, std::string>> recent;
        for (const Token& token : tokens) {
            const std::string word = spelling(text, token);
            if (token.kind == TokenKind::Directive) {
                std::string name;
                if (quotedInclude(word, name)) {
                    const std::string header = resolveInclude(root_, path, name);
                    // The path is entered before the recursion, so headers that include each other
                    // come to an end. Renames are not passed on: they belong to the unit's own
                    // text, and a header's names are shared by the units after it.
                    if (included_.insert(header).second) emitFile(header, {}, body);
                    body += "// (" + header + ")";
                } else if (!isPragmaOnce(word)) {
                    // Copied as it stands, so names inside a macro definition are neither renamed
                    // nor routed.
                    body += word;
                }
                // A qualifier does not reach across a directive, and positions noted before an
                // inserted header are of no more use.
                recent.clear();
                continue;
            }
            if (!significant(token)) {
                body += word;
                continue;
            }
            std::string shown = word;
            if (token.kind == TokenKind::Identifier) {
                const std::string before = recent.empty() ? "" : recent.back().second;
                const bool member = before == "." || before == "->";
                const auto routed = recipe_.routedFunctions.find(word);
                // Routing is tried before renaming. The entry is left out because it defines the
                // replacement and may need the real function itself.
                if (!inEntry_ && routed != recipe_.routedFunctions.end() && !member) {
                    if (before == "::") {
                        // std::fopen or ::fopen: the routed function is a global of the entry.
                        const bool hasScope =
                            recent.size() > 1 && recent[recent.size() - 2].second == "std";
                        // For std::fopen the body already ends in "std::", so it is cut back to
                        // where std begins and the new name takes the place of all three tokens.
                        // For ::fopen the cut is at the ::.
                        body.resize(hasScope ? recent[recent.size() - 2].first
                                             : recent.back().first);
                    }
                    shown = routed->second;
                } else if (!member && before != "::") {
                    const auto renamed = renames.find(word);
                    if (renamed != renames.end()) shown = renamed->second;
                }
            }
            // Notes the position before the text is appended, and the word as the source spells
            // it, so the checks on the previous tokens do not depend on renames.
            recent.emplace_back(body.size(), word);
            body += shown;
        }
        // Without a last line end, the comment that replaces the include, or the next file's
        // heading, would join the last line of this file.
        if (!body.empty() && body.back() != '\n') body += '\n';
    }

    const AmalgamationRecipe& recipe_;
    fs::path root_;
    std::string out_;
    std::set<std::string> included_;
    std::vector<std::string> order_;
    bool inEntry_ = false;
};

}  // namespace

// Gathers the words of one declaration in `head` until a ; or { shows what it is. Braces push a
// scope and their closing pops it, and inside an Other scope nothing but braces is looked at. That
// keeps members, locals and enumerators out of the result.
std::set<std::string> unitLocalNames(const std::string& text) {
    std::set<std::string> names;
    std::vector<Scope> scopes;  // empty: the global namespace
    std::vector<std::string> head;
    bool afterEquals = false;
    bool recorded = false;
    int parentheses = 0;
    auto atNamespaceScope = [&scopes] {
        return scopes.empty() || scopes.back().kind != ScopeKind::Other;
    };
    auto record = [&](const std::string& name) {
        recorded = true;
        if (name.empty()) return;
        bool isStatic = false;
        for (const std::string& word : head) isStatic = isStatic || word == "static";
        // Looks at the innermost scope, so a named namespace inside an anonymous one does not
        // count as anonymous.
        if ((!scopes.empty() && scopes.back().kind == ScopeKind::Anonymous) || isStatic) {
            names.insert(name);
        }
    };
    auto endDeclaration = [&] {
        head.clear();
        afterEquals = false;
        recorded = false;
        parentheses = 0;
    };
    for (const Token& token : lex(text)) {
        if (!significant(token) || token.kind == TokenKind::Directive) continue;
        const std::string word = spelling(text, token);
        if (!atNamespaceScope()) {
            if (word == "{") scopes.push_back({ScopeKind::Other});
            if (word == "}") {
                // A class body or a braced initializer leaves the declaration open until its ;. A
                // function body has no ; after it, so its } must clear `head`, or its words would
                // run into the next declaration.
                const bool ends = scopes.back().endsDeclaration;
                scopes.pop_back();
                if (ends && atNamespaceScope()) endDeclaration();
            }
            continue;
        }
        if (word == "(") ++parentheses;
        if (word == ")" && parentheses > 0) --parentheses;
        if (word == "=" && parentheses == 0) afterEquals = true;
        if (word == ";" && parentheses == 0) {
            // For struct Style { ... }; the name was taken at the {, and `recorded` keeps the ;
            // from taking it again.
            if (!recorded) record(declaredName(head));
            endDeclaration();
            continue;
        }
        if (word == "}") {
            if (!scopes.empty()) scopes.pop_back();
            endDeclaration();
            continue;
        }
        if (word != "{") {
            head.push_back(word);
            continue;
        }
        // These braces belong to an expression, as in kBlock = std::size_t{1} << 16. The
        // declaration goes on after them and is recorded at its ;.
        if (parentheses > 0 || afterEquals) {
            scopes.push_back({ScopeKind::Other});
        } else if (!head.empty() && head[0] == "namespace") {
            // A lone "namespace" before the brace means an anonymous one; a name makes `head`
            // longer.
            scopes.push_back({head.size() == 1 ? ScopeKind::Anonymous : ScopeKind::Namespace});
            endDeclaration();
        } else if (head.size() == 2 && head[0] == "extern") {
            // extern "C" { ... }: its declarations belong to the scope around it.
            scopes.push_back({scopes.empty() ? ScopeKind::Namespace : scopes.back().kind});
            endDeclaration();
        } else {
            bool function = false;
            const std::string name = declaredName(head);
            for (const std::string& part : head) function = function || part == "(";
            // Must come before the push below: record() reads the scope around the declaration,
            // not the one it opens.
            if (!recorded) record(name);
            scopes.push_back({ScopeKind::Other, function});
        }
    }
    return names;
}

std::string amalgamate(const AmalgamationRecipe& recipe, const std::string& packageRoot) {
    return Amalgamator(recipe, packageRoot).run();
}

}  // namespace haul_export
