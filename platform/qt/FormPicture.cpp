// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Form.h"
#include "platform/qt/QtAccess.h"

#include <QBuffer>
#include <QByteArray>
#include <QPixmap>
#include <QWidget>

namespace platform {

std::string TForm::ClientAreaPng()
{
    QWidget* widget = QtWidget(this);
    // A window that was never shown still draws itself whole: its layout and styles are brought
    // up to date first.
    widget->ensurePolished();
    const QPixmap picture = widget->grab(QRect(0, 0, ClientWidth(), ClientHeight()));
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return {};
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}
