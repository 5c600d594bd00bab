// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a group box that needs no window toolkit; the back ends define the rest.
#include "platform/GroupBox.h"

#include "platform/Definition.h"
#include "platform/PropertyTable.h"

namespace platform {

void TGroupBox::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TGroupBox> properties[] = {
        { "Caption", [](TGroupBox& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

}
