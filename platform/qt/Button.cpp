// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Button.h"
#include "platform/qt/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/qt/Delivery.h"
#include "platform/qt/InputGate.h"

#include <QKeyEvent>
#include <QPushButton>

namespace platform {

namespace {

class ButtonWidget : public Delivered<QPushButton> {
public:
    explicit ButtonWidget(TButton* owner)
        : m_owner(owner)
    {
        setAutoDefault(false);
        Connect(this, &QPushButton::clicked, this, [this](bool) {
            // A form disabled behind a modal window takes no clicks, whether they come from the
            // mouse, the keyboard or an assistive technology's "Press" action.
            if (TakesInput(this))
                m_owner->Clicked();
        });
    }

protected:
    bool Receive(QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // A focused button presses itself on Enter, as it does on the space bar.
        auto* key = static_cast<QKeyEvent*>(event);
        bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            event->accept();
            click();
            return true;
        }
        return false;
    }

private:
    TButton* m_owner;
};

}

TButton::TButton()
    : TControl(new ButtonWidget(this))
{
}

std::string TButton::Caption() const
{
    return static_cast<QPushButton*>(QtWidget(this))->text().toStdString();
}

void TButton::SetCaption(const std::string& caption)
{
    static_cast<QPushButton*>(QtWidget(this))->setText(QString::fromStdString(caption));
}

void TButton::SetDefault(bool isDefault)
{
    m_default = isDefault;
    // Qt draws the default button with its frame; the key itself is handled by the form.
    static_cast<QPushButton*>(QtWidget(this))->setDefault(isDefault);
}

void TButton::Click()
{
    if (Enabled())
        static_cast<QPushButton*>(QtWidget(this))->click();
}

}
