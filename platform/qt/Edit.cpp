// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Edit.h"
#include "platform/qt/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/qt/Delivery.h"

#include <QLineEdit>

#include <algorithm>

namespace platform {

TEdit::TEdit()
    : TControl(new Delivered<QLineEdit>)
{
    static_cast<QLineEdit*>(QtWidget(this))->setFocusPolicy(Qt::StrongFocus);
}

std::string TEdit::Text() const
{
    return static_cast<QLineEdit*>(QtWidget(this))->text().toStdString();
}

void TEdit::SetText(const std::string& text)
{
    static_cast<QLineEdit*>(QtWidget(this))->setText(QString::fromStdString(text));
}

void TEdit::SetMaxLength(std::size_t length)
{
    m_maxLength = length;
    // Qt counts UTF-16 units, which are the characters themselves for every letter of the
    // alphabets a name is written in; 0 means no limit of the definition's own.
    const std::size_t units = length == 0 ? 32767 : std::min<std::size_t>(length, 32767);
    static_cast<QLineEdit*>(QtWidget(this))->setMaxLength(static_cast<int>(units));
}

void TEdit::SelectAll()
{
    static_cast<QLineEdit*>(QtWidget(this))->selectAll();
}

}
