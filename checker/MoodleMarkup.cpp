// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/MoodleMarkup.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace checker {

namespace {

// One named reference of the entity table: the name as looked up, and the UTF-8 characters it
// stands for.
struct Entity {
    const char* name;
    const char* characters;
};

// std::lower_bound in EntityNamed finds names only if this table is in ascending std::string_view
// order of its names.
constexpr Entity kEntities[] = {
#include "checker/HtmlEntities.inc"
};

// The characters of a named reference, or nullptr for a name HTML does not know.
const char* EntityNamed(std::string_view name)
{
    // Binary search for the first entry not below the name, so an unknown name yields nullptr
    // rather than a neighbour.
    const auto* end = std::end(kEntities);
    const auto* found = std::lower_bound(std::begin(kEntities), end, name,
        [](const Entity& entity, std::string_view wanted) { return std::string_view(entity.name) < wanted; });
    return found != end && std::string_view(found->name) == name ? found->characters : nullptr;
}

bool IsAsciiLetterOrDigit(char c)
{
    // The cast through unsigned char keeps bytes of 0x80 and above from reaching std::isalnum as
    // negative values, which would be undefined.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Decodes the reference at `at` (which holds "&") into `out`; gives the length taken, 0 for none.
std::size_t DecodeReferenceAt(std::string_view text, std::size_t at, std::string& out)
{
    // A numeric reference, "&#" with decimal digits or "&#x"/"&#X" with hexadecimal ones.
    if (at + 1 < text.size() && text[at + 1] == '#') {
        std::size_t i = at + 2;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        i += hex ? 1 : 0;
        const std::size_t digits = i;
        unsigned long value = 0;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i])) : std::isdigit(static_cast<unsigned char>(text[i])))) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            // The value is capped at 0x110000 on every digit, so a long run such as
            // "&#99999999999;" cannot overflow; the capped value then fails the range test below
            // and gives U+FFFD.
            value = std::min<unsigned long>(value * (hex ? 16 : 10) + static_cast<unsigned long>(c <= '9' ? c - '0' : c - 'a' + 10), 0x110000);
            ++i;
        }
        // "&#;" or "&#x" with no digit is no reference, and the caller keeps the "&" as written.
        if (i == digits)
            return 0;
        // The ";" is optional: "&#65 b" decodes "A" and leaves " b".
        if (i < text.size() && text[i] == ';')
            ++i;
        // Zero, anything from 0x110000 up and the surrogates U+D800 to U+DFFF name no character.
        const bool character = value != 0 && value < 0x110000 && (value < 0xD800 || value > 0xDFFF);
        platform::AppendUtf8(character ? static_cast<char32_t>(value) : U'\uFFFD', out);
        // The length runs from "&" through the digits and any ";": "&#x41;" takes 6 bytes and
        // gives "A".
        return i - at;
    }
    std::size_t end = at + 1;
    // The name is at most 32 ASCII letters and digits; anything longer is looked up only by the
    // prefixes below.
    while (end < text.size() && end - at <= 32 && IsAsciiLetterOrDigit(text[end]))
        ++end;
    // "&" not followed by a letter or digit, as in "a & b", is no reference.
    if (end == at + 1)
        return 0;
    // This lookup passes the name together with its ";" (length end - at), and the length taken
    // counts "&", the name and ";": "&amp;" looks up "amp;" and takes 5.
    if (end < text.size() && text[end] == ';') {
        if (const char* characters = EntityNamed(text.substr(at + 1, end - at))) {
            out += characters;
            return end + 1 - at;
        }
    }
    // The old names stand without ";" too: the longest of them that begins the run is taken.
    for (std::size_t length = end - at - 1; length > 0; --length) {
        if (const char* characters = EntityNamed(text.substr(at + 1, length))) {
            out += characters;
            return length + 1;
        }
    }
    // Nothing matched, so DecodeEntities copies the "&" itself and goes on.
    return 0;
}

// Tags that show as a break of the line; all others are inline and leave nothing.
bool BreaksLine(std::string_view name)
{
    // Compared exactly, so the lower-case name from TagName matters: "<BR>" and "<br/>" both give
    // "br".
    static const char* const names[] = { "address", "article", "aside", "blockquote", "br", "caption", "dd", "div",
        "dl", "dt", "figcaption", "figure", "footer", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "ol",
        "p", "pre", "section", "table", "tbody", "td", "tfoot", "th", "thead", "tr", "ul" };
    for (const char* known : names) {
        if (name == known)
            return true;
    }
    return false;
}

// The lower-case name of the tag that begins at `at` ("<", "</"), or empty.
std::string TagName(std::string_view text, std::size_t at)
{
    // The "/" of an end tag is skipped, so "</p>" gives the same name as "<p>"; the name stops at
    // the first byte that is no ASCII letter or digit, so "<!--" gives an empty name.
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/')
        ++i;
    std::string name;
    while (i < text.size() && IsAsciiLetterOrDigit(text[i]))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
    return name;
}

}

// Bytes are copied one by one; only at "&" is a reference tried.
std::string DecodeEntities(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (const std::size_t taken = DecodeReferenceAt(text, i, out)) {
                // taken - 1, because the loop's own ++i steps over the last byte of the reference.
                i += taken - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool HasPicture(std::string_view text)
{
    // The placeholder counts wherever it stands, even outside any tag.
    if (text.find("@@PLUGINFILE@@") != std::string_view::npos)
        return true;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        // The name test comes first, so text[at + 1] is read only after a name followed "<"; it
        // leaves out "</img>".
        if (TagName(text, at) == "img" && text[at + 1] != '/')
            return true;
    }
    return false;
}

ReducedText ReduceHtml(std::string_view text)
{
    ReducedText reduced;
    // Pictures are judged on the raw text, before the tags are taken out.
    reduced.picture = HasPicture(text);
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A comment goes up to "-->"; one left open takes the rest of the text. i lands on the ">"
        // so the loop's ++i moves past it.
        if (c == '<' && text.substr(i).starts_with("<!--")) {
            const std::size_t close = text.find("-->", i + 4);
            i = close == std::string_view::npos ? text.size() : close + 2;
            reduced.markup = true;
            continue;
        }
        // "<" opens a tag only before a letter, "/" or "!": "3<4" and "a < b" stay as text.
        if (c == '<' && i + 1 < text.size()
            && (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/' || text[i + 1] == '!')) {
            // A "<" with no ">" after it is kept as text.
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string name = TagName(text, i);
                reduced.markup = true;
                // A block tag leaves a blank, so "<p>a</p><p>b</p>" reads "a  b" and not "ab"; the
                // doubled blank is collapsed later.
                if (BreaksLine(name))
                    plain += ' ';
                // "<script/>" holds nothing, so no search for its end tag is made.
                const bool selfClosed = text[close - 1] == '/';
                i = close;
                // What a script or a style holds is never shown.
                if ((name == "script" || name == "style") && !selfClosed) {
                    std::size_t stop = i;
                    // The contents run to the next "</" with the same name, case aside because
                    // TagName lower-cases; without one they run to the end of the text.
                    while (stop < text.size() && !(text[stop] == '<' && stop + 1 < text.size() && text[stop + 1] == '/' && TagName(text, stop) == name))
                        ++stop;
                    const std::size_t endClose = stop < text.size() ? text.find('>', stop) : std::string_view::npos;
                    // Resumes at the ">" of the end tag, or drops the rest of the text when none
                    // is found.
                    i = endClose == std::string_view::npos ? text.size() : endClose;
                }
                continue;
            }
        }
        plain += c;
    }
    // Decoding after the tags are gone keeps "&lt;b&gt;" as the visible text "<b>" instead of
    // taking it for a tag.
    reduced.text = DecodeEntities(plain);
    // A decoded reference changes the text, and that counts as markup too.
    if (reduced.text != plain)
        reduced.markup = true;
    // A non-breaking space shows as a space.
    for (std::size_t at; (at = reduced.text.find("\xC2\xA0")) != std::string::npos;)
        reduced.text.replace(at, 2, " ");
    return reduced;
}

namespace {

// The only characters a backslash escapes; before any other, the backslash stays.
constexpr std::string_view kMarkdownPunctuation = "\\`*_{}[]()#+-.!>~|";

bool IsWordByte(char c)
{
    // Every byte of a multibyte UTF-8 character counts as part of a word, so an underscore inside
    // a Cyrillic word is no mark either.
    return IsAsciiLetterOrDigit(c) || (static_cast<unsigned char>(c) & 0x80) != 0;
}

// One line of Markdown without its marks.
std::string MarkdownLine(std::string_view line, bool& markup, bool& picture)
{
    // The marks at the start of a line: a heading, a quote, an item of a list.
    std::size_t start = line.find_first_not_of(" \t");
    // A blank line reduces to nothing.
    if (start == std::string_view::npos)
        return {};
    // Clamps npos to the line's length, so blanks at the very end leave start at the end.
    auto skipBlanks = [&](std::size_t at) { return std::min(line.size(), line.find_first_not_of(" \t", at)); };
    // Any number of quote marks, each with the blanks after it.
    while (start < line.size() && line[start] == '>') {
        start = skipBlanks(start + 1);
        markup = true;
    }
    // A run of "#" is a heading only before a blank or at the end: "#5" stays as written.
    if (start < line.size() && line[start] == '#') {
        std::size_t end = start;
        while (end < line.size() && line[end] == '#')
            ++end;
        if (end == line.size() || line[end] == ' ' || line[end] == '\t') {
            start = skipBlanks(end);
            markup = true;
        }
    } else if (start + 1 < line.size() && (line[start] == '*' || line[start] == '-' || line[start] == '+')
        && (line[start + 1] == ' ' || line[start + 1] == '\t')) {
        // A list mark needs a blank after it: "- item" loses its "-", "-5" keeps it.
        start = skipBlanks(start + 1);
        markup = true;
    }
    line = line.substr(start);

    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // "\*" leaves "*", which is then not taken as emphasis; "\n" keeps both characters.
        if (c == '\\' && i + 1 < line.size() && kMarkdownPunctuation.find(line[i + 1]) != std::string_view::npos) {
            out += line[++i];
            continue;
        }
        // A picture leaves its description, a link its words.
        const bool image = c == '!' && i + 1 < line.size() && line[i + 1] == '[';
        // Taken as a link or picture only when "]" is directly followed by "(" and a ")" comes
        // later; otherwise the "[" is kept. The words inside are copied without further reducing.
        if (c == '[' || image) {
            const std::size_t open = image ? i + 1 : i;
            const std::size_t close = line.find(']', open + 1);
            if (close != std::string_view::npos && close + 1 < line.size() && line[close + 1] == '(') {
                const std::size_t end = line.find(')', close + 2);
                if (end != std::string_view::npos) {
                    out += line.substr(open + 1, close - open - 1);
                    markup = true;
                    picture = picture || image;
                    // i on the ")" so the loop's ++i moves past the address.
                    i = end;
                    continue;
                }
            }
        }
        // A code span closes at the next occurrence of the same run of backticks, and its contents
        // are copied as they are; an unclosed backtick is kept as text.
        if (c == '`') {
            std::size_t ticks = i;
            while (ticks < line.size() && line[ticks] == '`')
                ++ticks;
            const std::string_view fence = line.substr(i, ticks - i);
            const std::size_t close = line.find(fence, ticks);
            if (close != std::string_view::npos) {
                out += line.substr(ticks, close - ticks);
                markup = true;
                i = close + fence.size() - 1;
                continue;
            }
        }
        // At most three marks are taken, for emphasis, strong emphasis, or both.
        if (c == '*' || c == '_') {
            std::size_t run = i;
            while (run < line.size() && line[run] == c && run - i < 3)
                ++run;
            const std::string_view marks = line.substr(i, run - i);
            // Emphasis opens before a character that is no blank, and an underscore inside a
            // word is no mark.
            const bool opens = run < line.size() && line[run] != ' ' && line[run] != '\t'
                && (c == '*' || i == 0 || !IsWordByte(line[i - 1]));
            if (opens) {
                // A candidate close is skipped when a blank stands before it, or, for "_", when a
                // word character follows it.
                std::size_t close = line.find(marks, run);
                while (close != std::string_view::npos
                    && (line[close - 1] == ' ' || (c == '_' && close + marks.size() < line.size() && IsWordByte(line[close + marks.size()]))))
                    close = line.find(marks, close + 1);
                // close > run rules out an empty pair such as "****". For "**bold**": run is 2,
                // close is 6, "bold" is reduced recursively so nested marks go too, and i becomes
                // 7.
                if (close != std::string_view::npos && close > run) {
                    out += MarkdownLine(line.substr(run, close - run), markup, picture);
                    markup = true;
                    i = close + marks.size() - 1;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}

ReducedText ReduceMarkdown(std::string_view text)
{
    bool markup = false;
    bool picture = false;
    std::string plain;
    std::size_t start = 0;
    // start may equal the size, so a text ending in "\n" still reduces its last, empty line
    // (adding a trailing blank) and an empty text gives one empty line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Lines are joined by one blank, as a line break reads in the shown text.
        if (!plain.empty())
            plain += ' ';
        plain += MarkdownLine(text.substr(start, end - start), markup, picture);
        start = end + 1;
    }
    // HTML may stand inside Markdown, so the joined text goes through ReduceHtml; the flags of
    // both passes are joined by "or".
    ReducedText reduced = ReduceHtml(plain);
    reduced.markup = reduced.markup || markup;
    reduced.picture = reduced.picture || picture;
    return reduced;
}

}
