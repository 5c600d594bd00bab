// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a radio button that needs no window toolkit; the back ends define the rest.
#include "platform/RadioButton.h"

#include "platform/Utf8.h"
#include "platform/Definition.h"
#include "platform/PropertyTable.h"

namespace platform {

bool TRadioButton::CaptionFits() const
{
    return ShownCharacters() == CharacterCount(m_caption.data(), m_caption.size());
}

void TRadioButton::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TRadioButton> properties[] = {
        { "Caption", [](TRadioButton& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
        { "Checked", [](TRadioButton& c, const DefinitionValue& v) { c.SetChecked(v.AsBool()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

}
