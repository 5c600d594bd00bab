// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ComboBox.h"
#include "platform/qt/QtAccess.h"

#include "platform/qt/Delivery.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

// The field of the list, a widget of the platform's one kind like every other; its keys that it
// does not take itself (Enter, Escape) go on to the list's widget.
class ComboFieldWidget : public Delivered<QLineEdit> {
public:
    using Delivered<QLineEdit>::Delivered;
};

class ComboBoxWidget : public Delivered<QComboBox> {
public:
    explicit ComboBoxWidget(TComboBox* owner)
    {
        setEditable(true);
        setFocusPolicy(Qt::StrongFocus);
        // A typed text is the field's only: Enter never adds it to the list.
        setInsertPolicy(QComboBox::NoInsert);
        setLineEdit(new ComboFieldWidget(this));
        // The list under the field as the student types: all of the combo's items, which are the
        // narrowed ones then; Qt's own completer would complete the text inline instead.
        m_completer = new QCompleter(model(), this);
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        setCompleter(m_completer);
        Connect(lineEdit(), &QLineEdit::textEdited, this, [owner](const QString&) { owner->Typed(); });
        // An item chosen from either list: the combo's own, or the narrowed one under the field,
        // whose choice the combo takes as its own.
        Connect(this, qOverload<int>(&QComboBox::activated), this, [owner](int) { owner->Changed(); });
    }

    QCompleter* Completer() const { return m_completer; }

protected:
    bool Receive(QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enterOrEscape = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
        if (!enterOrEscape || view()->isVisible() || m_completer->popup()->isVisible())
            return false;
        // Ignored, the key goes on to the form, which presses its default or cancel button.
        event->ignore();
        return true;
    }

private:
    QCompleter* m_completer = nullptr;
};

ComboBoxWidget* WidgetOf(const TComboBox* control)
{
    return static_cast<ComboBoxWidget*>(QtWidget(control));
}

}

TComboBox::TComboBox()
    : TControl(new ComboBoxWidget(this))
{
}

std::string TComboBox::Text() const
{
    return WidgetOf(this)->lineEdit()->text().toStdString();
}

void TComboBox::SetText(const std::string& text)
{
    WidgetOf(this)->lineEdit()->setText(QString::fromStdString(text));
}

void TComboBox::SetMaxLength(std::size_t length)
{
    m_maxLength = length;
    // As in the one-line text field, Qt counts UTF-16 units; 0 means no limit of our own.
    const std::size_t units = length == 0 ? 32767 : std::min<std::size_t>(length, 32767);
    WidgetOf(this)->lineEdit()->setMaxLength(static_cast<int>(units));
}

void TComboBox::SelectAll()
{
    WidgetOf(this)->lineEdit()->selectAll();
}

void TComboBox::ShowItems(const std::vector<std::string>& items, bool dropDown)
{
    ComboBoxWidget* combo = WidgetOf(this);
    QLineEdit* field = combo->lineEdit();
    // The list is filled anew; the field, which a new list would fill with its first item, keeps
    // what the student typed, the cursor and the selection.
    const QString text = field->text();
    const int cursor = field->cursorPosition();
    const int selectionStart = field->selectionStart();
    const int selectionLength = field->selectionLength();
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items)
        list.append(QString::fromStdString(item));
    combo->clear();
    combo->addItems(list);
    combo->setCurrentIndex(-1);
    field->setText(text);
    if (selectionStart >= 0)
        field->setSelection(selectionStart, selectionLength);
    else
        field->setCursorPosition(cursor);
    QCompleter* completer = combo->Completer();
    if (dropDown && !items.empty() && (combo->hasFocus() || field->hasFocus())) {
        // The list is a window of its own, which takes the field's font only when given it.
        completer->popup()->setFont(combo->font());
        completer->setCompletionPrefix(text);
        completer->complete();
    } else {
        completer->popup()->hide();
    }
}

std::vector<std::string> TComboBox::ShownItems() const
{
    const ComboBoxWidget* combo = WidgetOf(this);
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

bool TComboBox::DroppedDown() const
{
    const ComboBoxWidget* combo = WidgetOf(this);
    return combo->view()->isVisible() || combo->Completer()->popup()->isVisible();
}

}
