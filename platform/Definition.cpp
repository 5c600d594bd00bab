// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Definition.h"

#include "platform/Utf8.h"

#include <limits>

namespace platform {

// Copies the text byte by byte. Where ControlCharacterAt reports a control character at position
// i, it writes "#" and the character's decimal code in place of the character's bytes, so "A", CR,
// "B" comes out as "A#13B"; every other byte is copied unchanged.
std::string WithVisibleControls(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t control = 0;
        if (const std::size_t length = ControlCharacterAt(text, i, control)) {
            out += '#' + std::to_string(static_cast<unsigned>(control));
            // The length covers all the bytes of the control character; one less is added because
            // the loop's own increment moves past the last byte.
            i += length - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The message reads "file(line): what", e.g. "Main.form(3): a name is expected", with control
// characters made visible in both the file name and the text.
EDefinitionError::EDefinitionError(const std::string& file, int line, const std::string& what)
    : Exception(WithVisibleControls(file) + "(" + std::to_string(line) + "): " + WithVisibleControls(what))
{
}

// Uses the value's own file and line, so an error found later, when a control applies the
// property, still points at the line where the value stands.
void DefinitionValue::Fail(const std::string& what) const
{
    throw EDefinitionError(file, line, what);
}

int DefinitionValue::AsInt() const
{
    if (kind != Kind::Integer)
        Fail("an integer is expected");
    // The parser keeps integers as long long, so the range is checked before narrowing:
    // -3000000000 is refused here rather than wrapped.
    if (integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max())
        Fail("the integer " + std::to_string(integer) + " is out of range");
    return static_cast<int>(integer);
}

// Only the identifiers True and False are accepted, with exactly that case; "true", 1 or 'True'
// all fail.
bool DefinitionValue::AsBool() const
{
    if (kind == Kind::Identifier && text == "True")
        return true;
    if (kind == Kind::Identifier && text == "False")
        return false;
    Fail("True or False is expected");
}

const std::string& DefinitionValue::AsString() const
{
    if (kind != Kind::String)
        Fail("a string is expected");
    return text;
}

const std::string& DefinitionValue::AsIdentifier() const
{
    if (kind != Kind::Identifier)
        Fail("a name is expected");
    return text;
}

const std::vector<std::string>& DefinitionValue::AsSet() const
{
    if (kind != Kind::Set)
        Fail("a set in brackets is expected");
    return set;
}

namespace {

// Bytes are classified by ASCII alone. The <cctype> tests follow the locale, which Qt sets from
// the environment: in a single-byte locale they would take the bytes of UTF-8 letters for letters.
bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameStart(char c)
{
    return IsAsciiLetter(c) || c == '_';
}

bool IsNameChar(char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_';
}

// Reads the definition line by line; every token lies within one line.
class Parser {
public:
    Parser(std::string_view text, const std::string& file)
        : m_text(text)
        , m_file(file)
    {
    }

    // A text holding only blank and comment lines fails as empty, and any non-comment line after
    // the top object's "end" is refused.
    DefinitionObject ParseTop()
    {
        if (!NextLine())
            Fail("the definition is empty");
        DefinitionObject top = ParseObject();
        if (NextLine())
            Fail("text after the end of the definition");
        return top;
    }

private:
    // Moves to the next line that holds something other than blanks or a comment.
    bool NextLine()
    {
        // m_next is the offset where the next line starts. The last line may lack a newline;
        // m_atEnd then ends the loop, so the m_next that steps past the text's end is never read.
        while (!m_atEnd) {
            size_t end = m_text.find('\n', m_next);
            if (end == std::string_view::npos) {
                end = m_text.size();
                m_atEnd = true;
            }
            m_line = m_text.substr(m_next, end - m_next);
            // Drops the CR of a CRLF line ending, so that CR is not taken as part of the last
            // token.
            if (!m_line.empty() && m_line.back() == '\r')
                m_line.remove_suffix(1);
            m_next = end + 1;
            ++m_lineNumber;
            m_pos = 0;
            SkipBlanks();
            // A "//" is a comment only when it starts the line after the blanks; after a value it
            // is refused as trailing text.
            if (m_pos < m_line.size() && !m_line.substr(m_pos).starts_with("//"))
                return true;
        }
        return false;
    }

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EDefinitionError(m_file, m_lineNumber, what);
    }

    void SkipBlanks()
    {
        while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t'))
            ++m_pos;
    }

    bool AtLineEnd()
    {
        SkipBlanks();
        return m_pos >= m_line.size();
    }

    // Skips leading blanks, then takes the longest run of ASCII letters, digits and underscores,
    // which must start with a letter or underscore.
    std::string Name()
    {
        SkipBlanks();
        if (m_pos >= m_line.size() || !IsNameStart(m_line[m_pos]))
            Fail("a name is expected");
        size_t start = m_pos;
        while (m_pos < m_line.size() && IsNameChar(m_line[m_pos]))
            ++m_pos;
        return std::string(m_line.substr(start, m_pos - start));
    }

    // A property name may be dotted: "Font.Height".
    std::string DottedName()
    {
        std::string name = Name();
        // A dot must follow the name directly: "Font .Height" stops at the blank and then fails at
        // Expect('=').
        while (m_pos < m_line.size() && m_line[m_pos] == '.') {
            ++m_pos;
            name += '.';
            name += Name();
        }
        return name;
    }

    void Expect(char c)
    {
        SkipBlanks();
        if (m_pos >= m_line.size() || m_line[m_pos] != c)
            Fail(std::string("'") + c + "' is expected");
        ++m_pos;
    }

    long long Digits()
    {
        if (m_pos >= m_line.size() || !IsAsciiDigit(m_line[m_pos]))
            Fail("a number is expected");
        long long value = 0;
        while (m_pos < m_line.size() && IsAsciiDigit(m_line[m_pos])) {
            // The bound guarantees that value * 10 + 9 still fits in long long, so no digit can
            // make the value overflow.
            if (value > (std::numeric_limits<long long>::max() - 9) / 10)
                Fail("the number is too large");
            value = value * 10 + (m_line[m_pos] - '0');
            ++m_pos;
        }
        return value;
    }

    // Joins quoted pieces and #N codes that stand without blanks between them: 'ab'#13'cd' gives
    // ab, CR, cd, and 'it''s' gives it's. A blank ends the string, and Value then refuses what
    // follows.
    std::string StringValue()
    {
        std::string text;
        while (m_pos < m_line.size() && (m_line[m_pos] == '\'' || m_line[m_pos] == '#')) {
            if (m_line[m_pos] == '#') {
                ++m_pos;
                long long code = Digits();
                // Refuses #0, codes above the Unicode range and surrogate codes; any other code is
                // appended as UTF-8.
                if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    Fail("#" + std::to_string(code) + " is not a character");
                AppendUtf8(static_cast<char32_t>(code), text);
                continue;
            }
            ++m_pos;
            for (;;) {
                if (m_pos >= m_line.size())
                    Fail("the string is not closed on its line");
                char c = m_line[m_pos++];
                if (c == '\'') {
                    if (m_pos < m_line.size() && m_line[m_pos] == '\'') {
                        text += '\'';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                // Bytes inside quotes are copied raw, so UTF-8 text such as Cyrillic passes
                // through unchanged.
                text += c;
            }
        }
        return text;
    }

    DefinitionValue Value()
    {
        DefinitionValue value;
        value.file = m_file;
        value.line = m_lineNumber;
        SkipBlanks();
        if (m_pos >= m_line.size())
            Fail("a value is expected");
        char c = m_line[m_pos];
        if (c == '-' || IsAsciiDigit(c)) {
            bool negative = c == '-';
            if (negative)
                ++m_pos;
            value.kind = DefinitionValue::Kind::Integer;
            // Digits does not skip blanks, so "- 5" and a lone "-" fail with "a number is
            // expected".
            value.integer = negative ? -Digits() : Digits();
        } else if (c == '\'' || c == '#') {
            value.kind = DefinitionValue::Kind::String;
            value.text = StringValue();
        } else if (c == '[') {
            ++m_pos;
            value.kind = DefinitionValue::Kind::Set;
            SkipBlanks();
            // "[]" gives an empty set. Otherwise the names are separated by commas, and "[a,]"
            // fails because a name must follow each comma.
            if (m_pos < m_line.size() && m_line[m_pos] == ']') {
                ++m_pos;
            } else {
                for (;;) {
                    value.set.push_back(Name());
                    SkipBlanks();
                    if (m_pos < m_line.size() && m_line[m_pos] == ',') {
                        ++m_pos;
                        continue;
                    }
                    Expect(']');
                    break;
                }
            }
        } else if (IsNameStart(c)) {
            value.kind = DefinitionValue::Kind::Identifier;
            value.text = Name();
        } else {
            Fail("a value is expected");
        }
        // Every value must take up the rest of its line.
        if (!AtLineEnd())
            Fail("unexpected text after the value");
        return value;
    }

    // Parses "object Name: TClass" on the current line and everything up to its "end".
    DefinitionObject ParseObject()
    {
        // Reads the header "object Name: TClass"; blanks are allowed around the colon because Name
        // and Expect skip them.
        if (Name() != "object")
            Fail("'object' is expected");
        DefinitionObject object;
        object.file = m_file;
        object.line = m_lineNumber;
        object.name = Name();
        Expect(':');
        object.className = Name();
        if (!AtLineEnd())
            Fail("unexpected text after the class name");
        // The depth limit bounds the recursion of ParseObject. No decrement is needed on failure,
        // because Fail throws out of the whole parse.
        if (++m_depth > 64)
            Fail("objects are nested too deeply");
        for (;;) {
            if (!NextLine())
                Fail("'end' is missing for object " + object.name);
            size_t start = m_pos;
            std::string word = DottedName();
            if (word == "end") {
                if (!AtLineEnd())
                    Fail("unexpected text after 'end'");
                break;
            }
            if (word == "object") {
                // The position is wound back so that the nested ParseObject reads "object" itself;
                // as a result, no property can be named "end" or "object".
                m_pos = start;
                object.children.push_back(ParseObject());
                continue;
            }
            Expect('=');
            // Properties are kept in text order, and a repeated name is kept twice.
            object.properties.push_back({ word, Value() });
        }
        --m_depth;
        return object;
    }

    std::string_view m_text;
    std::string m_file;
    std::string_view m_line;
    size_t m_next = 0;
    size_t m_pos = 0;
    int m_lineNumber = 0;
    int m_depth = 0;
    bool m_atEnd = false;
};

}

// The parser only views the text, which need live only for this call; the returned object holds
// its own copies.
DefinitionObject ParseDefinition(std::string_view text, const std::string& file)
{
    return Parser(text, file).ParseTop();
}

}
