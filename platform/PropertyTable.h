// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Definition.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// One name of an enumeration as a window definition writes it, with the value it stands for.
template<class E>
struct EnumName {
    std::string_view name;
    E value;
};

// The value that a definition's identifier names in a table of names. A name the table does not
// hold is a definition error at the value's file and line: "unknown <what> <name>".
template<class E, std::size_t N>
E EnumValue(const EnumName<E> (&names)[N], const std::string& name, const DefinitionValue& value, const char* what)
{
    for (const EnumName<E>& entry : names) {
        if (entry.name == name)
            return entry.value;
    }
    value.Fail(std::string("unknown ") + what + " " + name);
}

// One property that a control class handles: its name in a definition and the function that
// applies a value of it to a control of that class. Each class keeps one table of these, so that a
// new property is one more row of its table.
template<class T>
struct PropertySetter {
    std::string_view name;
    void (*apply)(T& control, const DefinitionValue& value);
};

// Applies the property of that name from a class's table. Returns false when the table has no
// row for the name, so that the class hands the property on to its base.
template<class T, std::size_t N>
bool ApplyProperty(const PropertySetter<T> (&table)[N], T& control, const std::string& name, const DefinitionValue& value)
{
    for (const PropertySetter<T>& row : table) {
        if (row.name == name) {
            row.apply(control, value);
            return true;
        }
    }
    return false;
}

// The MaxLength of a one-line text field (TEdit, TComboBox): the most characters that may be typed,
// 0 for no limit of the program's own, at most the 32767 that the systems' fields hold.
inline std::size_t MaxLengthValue(const DefinitionValue& value)
{
    const int length = value.AsInt();
    if (length < 0 || length > 32767)
        value.Fail("MaxLength out of range");
    return static_cast<std::size_t>(length);
}

}
