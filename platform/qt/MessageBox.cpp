// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt back end's message box.
#include "platform/Backend.h"
#include "platform/Form.h"
#include "platform/qt/QtAccess.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <QString>

namespace platform {

// The standard error box, or a warning box, shown modally until it is answered.
void RunMessageBox(MessageKind kind, const std::string& title, const std::string& text, TForm* owner)
{
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Warning,
        QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
        owner ? QtWidget(owner) : nullptr);
    box.setTextFormat(Qt::PlainText);
    // A short message still gets a box wide enough for its title, as desktop message boxes have.
    // The room is a spacer in the message's cell of the box's grid, not a minimum width of the
    // message itself: a fixed minimum width would stand in for the width the text needs, and a
    // longer message would be cut off at it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            const int index = grid->indexOf(label);
            if (index >= 0) {
                grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
                grid->addItem(new QSpacerItem(180, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), row, column);
            }
        }
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}
