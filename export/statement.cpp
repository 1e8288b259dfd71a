// Turning statement/statement.md into the statements of the judge formats, with cmark.
#include "export/statement.h"

#include <cmark.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "export/export_error.h"
#include "export/messages.h"
#include "markdown/plain_text.h"

namespace haul_export {
namespace {

using markdown::plainText;

// The sections the transformation knows by their heading.
const char* const inputSection = "Input";
// Section names are compared with the heading's plain text exactly, so a heading reworded in the
// Markdown source must be changed here as well.
const char* const outputSection = "Output";
const char* const fileFormSection = "Files and limits";
// The code blocks of this section are read in order as input, output, input, output; other content
// in it is dropped.
const char* const samplesSection = "Samples";
// The bounds of the input: in the LaTeX form a part of the Input section, where judges' tools
// look for the bounds a statement states.
const char* const limitsSection = "Limits";

// What must not reach a judge's statement: the file-based form's file names.
const char* const fileFormNames[] = {"haul.in", "haul.out"};

// A placeholder that cmark passes through every renderer unchanged: letters and digits only.
std::string placeholder(std::size_t index) { return "HaulMath" + std::to_string(index) + "X"; }

// `math[i]` is the TeX, without its dollars, that placeholder(i) stands for in `text`. The index
// is the only link between them, so the vector must not be reordered or shortened before
// restoreMath runs.
struct ProtectedSource {
    std::string text;
    std::vector<std::string> math;
};

bool startsFence(const std::string& line) {
    std::size_t at = line.find_first_not_of(' ');
    // Markdown allows a fence at most three spaces of indent; with four, the line would be an
    // indented code block.
    if (at == std::string::npos || at > 3) return false;
    return line.compare(at, 3, "```") == 0 || line.compare(at, 3, "~~~") == 0;
}

// Replaces every "$...$" outside code by a placeholder; code blocks and code spans are copied
// as they are, and "\$" stays a dollar sign for cmark.
ProtectedSource protectMath(const std::string& source) {
    ProtectedSource result;
    bool inFence = false;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        // The line keeps its newline, so the pieces joined together give back the source's line
        // structure. A last line without a newline ends at the end of the source.
        end = end == std::string::npos ? source.size() : end + 1;
        const std::string line = source.substr(start, end - start);
        start = end;
        ++lineNumber;
        if (startsFence(line)) inFence = !inFence;
        // The closing fence has just turned `inFence` off, so the second test is what gets that
        // line copied as code too.
        if (inFence || startsFence(line)) {
            result.text += line;
            continue;
        }
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            // The backslash and the character after it are copied together, so an escaped dollar
            // or backtick never reaches the branches below.
            if (c == '\\' && i + 1 < line.size()) {
                result.text += line.substr(i, 2);
                i += 2;
            } else if (c == '`') {
                std::size_t run = line.find_first_not_of('`', i) - i;
                const std::string fence(run, '`');
                std::size_t close = line.find(fence, i + run);
                // An unclosed run of backticks is literal text.
                std::size_t stop = close == std::string::npos ? i + run : close + run;
                result.text += line.substr(i, stop - i);
                i = stop;
            } else if (c == '$') {
                const std::size_t close = line.find('$', i + 1);
                // A formula must close on the line where it opens. Reporting the line at once
                // keeps a stray dollar from pairing with one further down and swallowing the prose
                // between.
                if (close == std::string::npos) {
                    throw ExportError(messages::unpairedDollar(lineNumber));
                }
                // The size before the push is the index the span is about to get: the first
                // formula becomes HaulMath0X and lands in `math[0]`. Swapping these two statements
                // would shift each number by one.
                result.text += placeholder(result.math.size());
                result.math.push_back(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                result.text += c;
                ++i;
            }
        }
    }
    return result;
}

// cmark_node_free releases the node with its whole subtree, so a Document owns whatever is
// attached below its root. A node that is created or unlinked belongs to nobody until it is
// attached or freed.
struct NodeFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
using Document = std::unique_ptr<cmark_node, NodeFree>;

// cmark hands its renderings over as allocated C strings that the caller must free. The text is
// copied first, and a null result becomes an empty string.
std::string takeRendering(char* rendered) {
    std::string text = rendered != nullptr ? rendered : "";
    std::free(rendered);
    return text;
}

bool isHeading(cmark_node* node, int level) {
    return cmark_node_get_type(node) == CMARK_NODE_HEADING &&
           cmark_node_get_heading_level(node) == level;
}

// The text is set as a literal and not parsed, so Markdown signs in it have no effect and each
// renderer escapes it in its own way. The caller must attach the returned paragraph to a tree.
cmark_node* paragraphOf(const std::string& text) {
    cmark_node* paragraph = cmark_node_new(CMARK_NODE_PARAGRAPH);
    cmark_node* literal = cmark_node_new(CMARK_NODE_TEXT);
    cmark_node_set_literal(literal, text.c_str());
    cmark_node_append_child(paragraph, literal);
    return paragraph;
}

// Chooses how transform shapes the section headings and how restoreMath writes formulas. Html
// leaves the headings to cmark.
enum class Target { Latex, Markdown, Html };

// Pointers into the tree, not owned. The body runs to the next level 2 heading, so deeper headings
// are part of it.
struct Section {
    cmark_node* heading = nullptr;
    std::vector<cmark_node*> body;
};

// Removes the title, the file-based form's section and the samples (returned), adds the
// sentences on standard input and output, and shapes the headings for the target.
std::vector<StatementSample> transform(cmark_node* root, Target target,
                                       const std::string& problemName) {
    cmark_node* title = cmark_node_first_child(root);
    if (title == nullptr || !isHeading(title, 1)) throw ExportError(messages::statementNoTitle());
    if (plainText(title) != problemName) {
        throw ExportError(messages::statementTitleDiffers(plainText(title), problemName));
    }
    cmark_node_free(title);  // unlinks it as well

    // The sections are gathered before anything is changed, because the second loop frees,
    // replaces and moves siblings, which would break a walk by cmark_node_next. Nodes before the
    // first section join no section and stay where they are.
    std::vector<Section> sections;
    for (cmark_node* node = cmark_node_first_child(root); node != nullptr;
         node = cmark_node_next(node)) {
        if (isHeading(node, 1)) throw ExportError(messages::statementSecondTitle());
        if (isHeading(node, 2)) {
            sections.push_back(Section{node, {}});
        } else if (!sections.empty()) {
            sections.back().body.push_back(node);
        }
    }

    std::vector<StatementSample> samples;
    std::set<std::string> seen;
    cmark_node* inputEnd = nullptr;  // the last node of the Input section, once it is shaped
    for (Section& section : sections) {
        const std::string name = plainText(section.heading);
        // Recorded before the section may be dropped, so that the check at the end counts the
        // removed sections as present.
        seen.insert(name);
        if (name == fileFormSection || name == samplesSection) {
            std::vector<std::string> blocks;
            for (cmark_node* node : section.body) {
                if (cmark_node_get_type(node) == CMARK_NODE_CODE_BLOCK) {
                    // The literal belongs to the node; the vector's string copies it before the
                    // node is freed below.
                    blocks.push_back(cmark_node_get_literal(node));
                }
                cmark_node_free(node);
            }
            cmark_node_free(section.heading);
            if (name == samplesSection) {
                // Four blocks make two samples, (0, 1) and (2, 3). No block at all is an error
                // just as an odd number is.
                if (blocks.empty() || blocks.size() % 2 != 0) {
                    throw ExportError(messages::statementSamplesNotPaired(blocks.size()));
                }
                for (std::size_t i = 0; i < blocks.size(); i += 2) {
                    samples.push_back(StatementSample{blocks[i], blocks[i + 1]});
                }
            }
            continue;
        }
        if (name == inputSection || name == outputSection) {
            // This must run before the LaTeX branch, which frees the heading: in a section without
            // a body, the heading is the node the sentence is placed after.
            cmark_node* last = section.body.empty() ? section.heading : section.body.back();
            cmark_node* sentence =
                paragraphOf(name == inputSection ? messages::standardInputSentence
                                                 : messages::standardOutputSentence);
            cmark_node_insert_after(last, sentence);
            // The sentence, not the last body node, marks the end, so the bounds moved in later
            // follow it.
            if (name == inputSection) inputEnd = sentence;
        }
        if (target == Target::Latex) {
            // \section*{...} around the heading's own inline content, which cmark escapes; the
            // bounds become a \subsection* at the end of the Input section.
            const bool intoInput = name == limitsSection && inputEnd != nullptr;
            // The heading is replaced by a paragraph, since cmark would write a heading with its
            // own sectioning command. The custom inline's enter and exit strings are output
            // unescaped, while the children between them are still escaped.
            cmark_node* paragraph = cmark_node_new(CMARK_NODE_PARAGRAPH);
            cmark_node* wrapper = cmark_node_new(CMARK_NODE_CUSTOM_INLINE);
            // If the bounds come before the Input section, `inputEnd` is still null, and they stay
            // in place as a section of their own.
            cmark_node_set_on_enter(wrapper, intoInput ? "\\subsection*{" : "\\section*{");
            cmark_node_set_on_exit(wrapper, "}");
            // Appending a child unlinks it from the heading, so the first child is a new one each
            // time and the loop ends when the heading is empty.
            while (cmark_node* child = cmark_node_first_child(section.heading)) {
                cmark_node_append_child(wrapper, child);
            }
            cmark_node_append_child(paragraph, wrapper);
            cmark_node_replace(section.heading, paragraph);
            // cmark_node_replace only unlinks the old node, so it has to be freed here.
            // `section.heading` dangles from now on.
            cmark_node_free(section.heading);
            if (intoInput) {
                cmark_node_insert_after(inputEnd, paragraph);  // moves it
                inputEnd = paragraph;
                for (cmark_node* node : section.body) {
                    cmark_node_insert_after(inputEnd, node);
                    // Advancing the end with each node keeps the body in order; inserting each one
                    // after the same node would reverse it.
                    inputEnd = node;
                }
            }
        } else if (target == Target::Markdown) {
            cmark_node* unnumbered = cmark_node_new(CMARK_NODE_CUSTOM_INLINE);
            // As a custom inline the braces reach the Markdown unescaped, where they mark the
            // heading as unnumbered.
            cmark_node_set_on_enter(unnumbered, " {-}");
            cmark_node_append_child(section.heading, unnumbered);
        }
    }
    // The bounds section is not in this list, so a statement may do without it.
    for (const char* needed : {inputSection, outputSection, fileFormSection, samplesSection}) {
        if (!seen.count(needed)) throw ExportError(messages::statementLacksSection(needed));
    }
    return samples;
}

// Runs on rendered text, so that cmark never sees the TeX and cannot escape its backslashes or
// read its underscores as emphasis.
std::string restoreMath(std::string text, const std::vector<std::string>& math, Target target) {
    for (std::size_t i = 0; i < math.size(); ++i) {
        // The closing letter of the mark keeps the search for number 1 from matching number 10:
        // HaulMath1X does not occur in HaulMath10X.
        const std::string mark = placeholder(i);
        const std::size_t at = text.find(mark);
        // A span inside a dropped section is gone; one that appears twice was copied by cmark.
        if (at == std::string::npos) continue;
        if (text.find(mark, at + mark.size()) != std::string::npos) {
            throw ExportError(messages::mathSpanTwice(math[i]));
        }
        // Converted only here, after the skip above, so a formula in a dropped section may use TeX
        // that mathToHtml would refuse.
        const std::string shown =
            target == Target::Html ? mathToHtml(math[i]) : "$" + math[i] + "$";
        text.replace(at, mark.size(), shown);
    }
    return text;
}

Document parse(const std::string& text) {
    return Document(cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT));
}

// For the problem's name, which goes into the HTML page without passing through cmark. Working one
// character at a time keeps the ampersand of an added entity from being escaped again.
std::string htmlEscape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The name as LaTeX text: cmark escapes it as it escapes any paragraph.
std::string latexText(const std::string& text) {
    Document document(cmark_node_new(CMARK_NODE_DOCUMENT));
    cmark_node_append_child(document.get(), paragraphOf(text));
    // Width 0 turns off cmark's line wrapping. The renderer ends the paragraph with a newline,
    // which is cut off below so that the name fits inside a command's braces.
    std::string rendered = takeRendering(cmark_render_latex(document.get(), CMARK_OPT_DEFAULT, 0));
    while (!rendered.empty() && rendered.back() == '\n') rendered.pop_back();
    return rendered;
}

// Checks the finished text, so it also catches a file name mentioned outside the dropped section.
// `what` is the output file to name in the error.
void expectNoFileNames(const std::string& text, const char* what) {
    for (const char* name : fileFormNames) {
        if (text.find(name) != std::string::npos) {
            throw ExportError(messages::statementStillNames(what, name, fileFormSection));
        }
    }
}

}  // namespace

// Covers a small part of TeX and throws on the rest. Runs of letters become italic: `x \le q + 1`
// gives `<i>x</i> &le; <i>q</i> + 1`, with digits, signs and spaces copied as they are.
std::string mathToHtml(const std::string& tex) {
    struct Command {
        const char* name;
        const char* html;
    };
    static const Command commands[] = {
        {"le", "&le;"},       {"ge", "&ge;"},       {"lt", "&lt;"},        {"gt", "&gt;"},
        {"times", "&times;"}, {"cdot", "&middot;"}, {"ldots", "&hellip;"}, {",", "&thinsp;"},
    };
    std::string html;
    bool inLetters = false;
    // Called before each character that is not a letter and once at the end, so the italic tags
    // stay balanced. It does nothing when no run is open.
    auto endLetters = [&] {
        if (inLetters) html += "</i>";
        inLetters = false;
    };
    for (std::size_t i = 0; i < tex.size();) {
        const char c = tex[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter) {
            if (!inLetters) html += "<i>";
            inLetters = true;
            html += c;
            ++i;
            continue;
        }
        endLetters();
        if (c == '\\') {
            // The name is the longest run of letters, so `\leq` is looked up as "leq" and refused,
            // not read as `\le` followed by a q. A backslash at the very end gives an empty name,
            // which is refused too.
            std::size_t end = i + 1;
            while (end < tex.size() &&
                   ((tex[end] >= 'a' && tex[end] <= 'z') || (tex[end] >= 'A' && tex[end] <= 'Z'))) {
                ++end;
            }
            if (end == i + 1 && end < tex.size()) ++end;  // a one-sign command such as "\,"
            const std::string name = tex.substr(i + 1, end - i - 1);
            const Command* known = nullptr;
            for (const Command& command : commands) {
                if (name == command.name) known = &command;
            }
            if (known == nullptr) throw ExportError(messages::mathCommandUnknown("\\" + name, tex));
            html += known->html;
            i = end;
        } else if (c == '{' || c == '}' || c == '^' || c == '_') {
            // Grouping and scripts have no translation here, so `x^2` is an error instead of a
            // formula shown wrongly. Escaped braces are refused as well, by the command table
            // above.
            throw ExportError(messages::mathCommandUnknown(std::string(1, c), tex));
        } else if (c == '<') {
            html += "&lt;";
            ++i;
        } else if (c == '>') {
            html += "&gt;";
            ++i;
        } else if (c == '&') {
            html += "&amp;";
            ++i;
        } else {
            html += c;
            ++i;
        }
    }
    endLetters();
    return html;
}

namespace {

// The document's first node, its title "# NAME", checked against the problem's name and removed.
void removeTitle(const Document& document, const std::string& problemName) {
    cmark_node* title = cmark_node_first_child(document.get());
    if (title == nullptr || !isHeading(title, 1)) throw ExportError(messages::statementNoTitle());
    if (plainText(title) != problemName) {
        throw ExportError(messages::statementTitleDiffers(plainText(title), problemName));
    }
    // Freeing also unlinks the title, so the callers find the first node of the content as the
    // document's first child.
    cmark_node_free(title);
}

}  // namespace

// Unlike the judges' statements, this one keeps all sections, with file names and samples. The
// order is fixed: take out the formulas, parse, reshape the headings, render, and put the formulas
// back.
std::string statementDocument(const std::string& source, const std::string& problemName) {
    const ProtectedSource protectedSource = protectMath(source);
    Document document = parse(protectedSource.text);
    removeTitle(document, problemName);
    // Collected first, because replacing a heading during the walk would unlink the very node the
    // walk has to step on from.
    std::vector<cmark_node*> headings;
    for (cmark_node* node = cmark_node_first_child(document.get()); node != nullptr;
         node = cmark_node_next(node)) {
        if (isHeading(node, 1)) throw ExportError(messages::statementSecondTitle());
        if (isHeading(node, 2)) headings.push_back(node);
    }
    for (cmark_node* heading : headings) {
        cmark_node* paragraph = cmark_node_new(CMARK_NODE_PARAGRAPH);
        cmark_node* wrapper = cmark_node_new(CMARK_NODE_CUSTOM_INLINE);
        cmark_node_set_on_enter(wrapper, "\\section*{");
        cmark_node_set_on_exit(wrapper, "}");
        while (cmark_node* child = cmark_node_first_child(heading)) {
            cmark_node_append_child(wrapper, child);
        }
        cmark_node_append_child(paragraph, wrapper);
        cmark_node_replace(heading, paragraph);
        cmark_node_free(heading);
    }
    const std::string body =
        restoreMath(takeRendering(cmark_render_latex(document.get(), CMARK_OPT_DEFAULT, 0)),
                    protectedSource.math, Target::Latex);
    // The PDF is the same at every run: no dates, no trailer identifier (pdfTeX's primitives,
    // skipped by any other engine).
    return "\\documentclass[11pt,a4paper]{article}\n"
           "\\ifdefined\\pdftrailerid\\pdftrailerid{}\\pdfinfoomitdate=1\\fi\n"
           // The mathematics font's bullet: the text one would be a bitmap font made at the run.
           "\\renewcommand{\\labelitemi}{$\\bullet$}\n"
           "\\title{" +
           latexText(problemName) + "}\n\\author{}\n\\date{}\n\\begin{document}\n\\maketitle\n\n" +
           body + "\n\\end{document}\n";
}

// Each format starts from a fresh parse of the same protected text, since transform alters its
// tree for one target and leaves it unusable for another. Any error is thrown out of here, so the
// caller never gets a partly filled result.
JudgeStatements renderStatements(const std::string& source, const std::string& problemName) {
    const ProtectedSource protectedSource = protectMath(source);
    JudgeStatements statements;

    Document latex = parse(protectedSource.text);
    statements.samples = transform(latex.get(), Target::Latex, problemName);
    statements.latex =
        "\\problemname{" + latexText(problemName) + "}\n\n" +
        restoreMath(takeRendering(cmark_render_latex(latex.get(), CMARK_OPT_DEFAULT, 0)),
                    protectedSource.math, Target::Latex);

    Document markdown = parse(protectedSource.text);
    // The samples returned here, and for HTML below, are dropped: they come from the same source
    // and equal those already stored.
    transform(markdown.get(), Target::Markdown, problemName);
    statements.markdown =
        restoreMath(takeRendering(cmark_render_commonmark(markdown.get(), CMARK_OPT_DEFAULT, 0)),
                    protectedSource.math, Target::Markdown);

    Document html = parse(protectedSource.text);
    transform(html.get(), Target::Html, problemName);
    const std::string body =
        restoreMath(takeRendering(cmark_render_html(html.get(), CMARK_OPT_DEFAULT)),
                    protectedSource.math, Target::Html);
    const std::string title = htmlEscape(problemName);
    statements.html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
        "</title>\n</head>\n<body>\n<h1>" + title + "</h1>\n" + body + "</body>\n</html>\n";

    expectNoFileNames(statements.latex, "problem.en.tex");
    expectNoFileNames(statements.markdown, "problem.en.md");
    expectNoFileNames(statements.html, "problem.html");
    return statements;
}

std::string solutionSlides(const std::string& source, const std::string& problemName) {
    const ProtectedSource protectedSource = protectMath(source);
    Document document = parse(protectedSource.text);
    removeTitle(document, problemName);
    std::string slides;
    cmark_node* node = cmark_node_first_child(document.get());
    // A source with nothing after the title passes this test, skips the loop and gets the error
    // about missing sections at the end.
    if (node != nullptr && !isHeading(node, 2)) throw ExportError(messages::solutionTextBeforeSection());
    while (node != nullptr) {
        // The body loop below stops at a level 1 heading without taking it, so a second title
        // arrives here.
        if (isHeading(node, 1)) throw ExportError(messages::statementSecondTitle());
        // The section's heading as LaTeX, and its body up to the next heading of its level.
        Document heading(cmark_node_new(CMARK_NODE_DOCUMENT));
        // The heading's inline content moves into a plain paragraph, so that it renders as bare
        // text for the frame title, without a sectioning command.
        cmark_node* headingText = cmark_node_new(CMARK_NODE_PARAGRAPH);
        while (cmark_node* child = cmark_node_first_child(node)) {
            cmark_node_append_child(headingText, child);
        }
        cmark_node_append_child(heading.get(), headingText);
        // The sibling has to be read before the heading is freed on the next line.
        cmark_node* next = cmark_node_next(node);
        cmark_node_free(node);
        Document body(cmark_node_new(CMARK_NODE_DOCUMENT));
        while (next != nullptr && !isHeading(next, 1) && !isHeading(next, 2)) {
            // Read before the append, which unlinks the node and so loses its link to the next
            // sibling in the document.
            cmark_node* following = cmark_node_next(next);
            cmark_node_append_child(body.get(), next);  // unlinks it from the document
            next = following;
        }
        // At this point the node is null or a heading of level 1 or 2, which is what the start of
        // the loop relies on.
        node = next;
        std::string headingLatex =
            takeRendering(cmark_render_latex(heading.get(), CMARK_OPT_DEFAULT, 0));
        while (!headingLatex.empty() && headingLatex.back() == '\n') headingLatex.pop_back();
        // Fragile: a code block becomes verbatim, which only such a frame holds.
        // The session's theme shows the problem's author where a frame's subtitle would be.
        slides += "\\begin{frame}[fragile]\n\\frametitle{\\problemtitle{} -- " + headingLatex +
                  "}\n" +
                  takeRendering(cmark_render_latex(body.get(), CMARK_OPT_DEFAULT, 0)) +
                  "\\end{frame}\n\n";
    }
    if (slides.empty()) throw ExportError(messages::solutionHasNoSection());
    // Each frame ends with a newline and a blank line; dropping one character leaves the last
    // frame with a single newline.
    slides.pop_back();
    // Formulas are numbered across the whole source, so they are put back once, over all frames
    // together. This also lets the check for a repeated placeholder see every slide.
    return restoreMath(slides, protectedSource.math, Target::Latex);
}

}  // namespace haul_export
