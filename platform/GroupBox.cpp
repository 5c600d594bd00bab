// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GroupBox.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/Delivery.h"

#include <QGroupBox>

namespace platform {

TGroupBox::TGroupBox()
    : TControl(new Delivered<QGroupBox>)
{
}

std::string TGroupBox::Caption() const
{
    return static_cast<QGroupBox*>(Widget())->title().toStdString();
}

void TGroupBox::SetCaption(const std::string& caption)
{
    static_cast<QGroupBox*>(Widget())->setTitle(QString::fromStdString(caption));
}

void TGroupBox::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TGroupBox> properties[] = {
        { "Caption", [](TGroupBox& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

}
