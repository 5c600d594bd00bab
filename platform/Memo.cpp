// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a multi-line text control that needs no window toolkit; the back ends define the rest.
#include "platform/Memo.h"

#include "platform/Definition.h"
#include "platform/PropertyTable.h"

namespace platform {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void TMemo::SetLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    SetText(std::move(text));
}

void TMemo::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const EnumName<TScrollStyle> scrollStyles[] = {
        { "ssNone", TScrollStyle::ssNone },
        { "ssVertical", TScrollStyle::ssVertical },
        { "ssHorizontal", TScrollStyle::ssHorizontal },
        { "ssBoth", TScrollStyle::ssBoth },
    };
    static const PropertySetter<TMemo> properties[] = {
        { "Lines.Resource",
            [](TMemo& c, const DefinitionValue& v) {
                c.SetLines(SplitLines(ReadResource(":/" + v.AsString(), v.file, v.line)));
            } },
        { "ReadOnly", [](TMemo& c, const DefinitionValue& v) { c.SetReadOnly(v.AsBool()); } },
        { "ScrollBars",
            [](TMemo& c, const DefinitionValue& v) {
                c.SetScrollBars(EnumValue(scrollStyles, v.AsIdentifier(), v, "scroll bar style"));
            } },
        { "WordWrap", [](TMemo& c, const DefinitionValue& v) { c.SetWordWrap(v.AsBool()); } },
        { "WantReturns", [](TMemo& c, const DefinitionValue& v) { c.SetWantReturns(v.AsBool()); } },
        { "WantTabs", [](TMemo& c, const DefinitionValue& v) { c.SetWantTabs(v.AsBool()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

}
