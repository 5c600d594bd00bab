// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GroupBox.h"
#include "platform/qt/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/qt/Delivery.h"

#include <QGroupBox>

namespace platform {

// The widget is a Delivered QGroupBox with no Receive of its own, so Qt's own handling runs for
// each of its events.
TGroupBox::TGroupBox()
    : TControl(new Delivered<QGroupBox>)
{
}

std::string TGroupBox::Caption() const
{
    // The caption is kept only as the widget's title, so it is read back from Qt, not from a
    // field.
    return static_cast<QGroupBox*>(QtWidget(this))->title().toStdString();
}

void TGroupBox::SetCaption(const std::string& caption)
{
    static_cast<QGroupBox*>(QtWidget(this))->setTitle(QString::fromStdString(caption));
}

}
