// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a one-line text control that needs no window toolkit; the back ends define the rest.
#include "platform/Edit.h"

#include "platform/Definition.h"
#include "platform/PropertyTable.h"

namespace platform {

void TEdit::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TEdit> properties[] = {
        { "Text", [](TEdit& c, const DefinitionValue& v) { c.SetText(v.AsString()); } },
        { "MaxLength", [](TEdit& c, const DefinitionValue& v) { c.SetMaxLength(MaxLengthValue(v)); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

}
