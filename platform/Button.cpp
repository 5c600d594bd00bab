// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a push button that needs no window toolkit; the back ends define the rest.
#include "platform/Button.h"

#include "platform/Definition.h"
#include "platform/Dispatch.h"
#include "platform/PropertyTable.h"

namespace platform {

// Names not in this table fall through to TControl::SetProperty, which handles the common
// properties and throws for any name it does not know.
void TButton::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TButton> properties[] = {
        { "Caption", [](TButton& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
        { "Default", [](TButton& c, const DefinitionValue& v) { c.SetDefault(v.AsBool()); } },
        { "Cancel", [](TButton& c, const DefinitionValue& v) { c.SetCancel(v.AsBool()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

void TButton::Clicked()
{
    // An unset handler is skipped; otherwise Dispatch runs it, so that what it throws reaches the
    // error box.
    if (OnClick)
        Dispatch(OnClick);
}

void TButton::SetEvent(const std::string& name, std::function<void()> handler)
{
    // Only OnClick belongs to a button; any other name goes to TControl::SetEvent, which throws.
    if (name == "OnClick")
        OnClick = std::move(handler);
    else
        TControl::SetEvent(name, std::move(handler));
}

}
