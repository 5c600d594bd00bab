// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a label that needs no window toolkit; the back ends define the rest.
#include "platform/Label.h"

#include "platform/Utf8.h"
#include "platform/Definition.h"
#include "platform/PropertyTable.h"

namespace platform {

bool TLabel::CaptionFits() const
{
    return ShownCharacters() == CharacterCount(m_caption.data(), m_caption.size());
}

void TLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    AdjustSize();
}

void TLabel::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TLabel> properties[] = {
        { "Caption", [](TLabel& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
        { "AutoSize", [](TLabel& c, const DefinitionValue& v) { c.m_autoSize = v.AsBool(); } },
        { "WordWrap", [](TLabel& c, const DefinitionValue& v) { c.SetWordWrap(v.AsBool()); } },
        { "FocusControl", [](TLabel& c, const DefinitionValue& v) { c.m_focusControl = v.AsIdentifier(); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

}
