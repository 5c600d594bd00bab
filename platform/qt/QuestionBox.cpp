// SPDX-License-Identifier: GPL-3.0-or-later
// The question box on Qt: a QMessageBox with the two buttons named by the caller.
#include "platform/QuestionBox.h"
#include "platform/Form.h"
#include "platform/qt/QtAccess.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace platform {

// Returns true only when the action button was clicked. Enter, Escape, the keep button and closing
// the box all give false.
bool RunQuestionBox(const std::string& title, const std::string& text, const std::string& action,
    const std::string& keep, TForm* owner)
{
    // NoButton leaves the box with just the two buttons added below.
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
        QMessageBox::NoButton, owner ? QtWidget(owner) : nullptr);
    box.setTextFormat(Qt::PlainText);
    QPushButton* act = box.addButton(QString::fromStdString(action), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(QString::fromStdString(keep), QMessageBox::RejectRole);
    // The object names let code find each button with findChild.
    act->setObjectName(QStringLiteral("question_action"));
    stay->setObjectName(QStringLiteral("question_keep"));
    // Both the default and the escape button are the keep button, so Enter or Escape never takes
    // the action.
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == act;
}

}
