// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A window definition is text of nested blocks:
//
//     object Form1: TForm1
//       Caption = 'Главное окно'
//       Font.Height = -11
//       BorderIcons = [biSystemMenu, biMinimize]
//       object Button1: TButton
//         OnClick = Button1Click
//       end
//     end
//
// A value is an integer, a string ('...' with '' for a quote, and #N for the character with
// code N, joined without blanks), an identifier, or a set of identifiers in brackets. A line
// whose first non-blank characters are "//" is a comment.

// The text with every control character written as the definition text writes it, "#13" for a
// CR, so that an error message quoting a name stays on one line and shows what the name holds.
std::string WithVisibleControls(const std::string& text);

// A failure to read or apply a definition. The message names the file and the line; control
// characters in it are made visible.
class EDefinitionError : public Exception {
public:
    EDefinitionError(const std::string& file, int line, const std::string& what);
};

struct DefinitionValue {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    long long integer = 0;
    // The text of a string or the name of an identifier, UTF-8.
    std::string text;
    std::vector<std::string> set;
    // Where the value stands, for error messages.
    std::string file;
    int line = 0;

    // Typed access: each raises EDefinitionError, naming the file and line, for a value of
    // another kind or out of range.
    int AsInt() const;
    bool AsBool() const;
    const std::string& AsString() const;
    const std::string& AsIdentifier() const;
    const std::vector<std::string>& AsSet() const;
    [[noreturn]] void Fail(const std::string& what) const;
};

struct DefinitionProperty {
    std::string name;
    DefinitionValue value;
};

struct DefinitionObject {
    std::string name;
    std::string className;
    std::string file;
    int line = 0;
    std::vector<DefinitionProperty> properties;
    std::vector<DefinitionObject> children;
};

// Parses a whole definition: exactly one top-level object. Raises EDefinitionError for any fault.
DefinitionObject ParseDefinition(std::string_view text, const std::string& file);

// Reads a resource compiled into the program (":/Form1.form") as bytes. Raises EDefinitionError
// naming the resource when it does not exist.
std::string ReadResource(const std::string& path, const std::string& file, int line);

}
