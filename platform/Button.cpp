// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Button.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/Dispatch.h"
#include "platform/InputGate.h"

#include <QKeyEvent>
#include <QPushButton>

namespace platform {

namespace {

class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(TButton* owner)
        : m_owner(owner)
    {
        setAutoDefault(false);
        connect(this, &QPushButton::clicked, this, [this] {
            // A form disabled behind a modal window takes no clicks, whether they come from the
            // mouse, the keyboard or an assistive technology's "Press" action.
            if (!TakesInput(this))
                return;
            Dispatch([this] {
                if (m_owner->OnClick)
                    m_owner->OnClick();
            });
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A focused button presses itself on Enter, as it does on the space bar.
        bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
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
    return static_cast<QPushButton*>(Widget())->text().toStdString();
}

void TButton::SetCaption(const std::string& caption)
{
    static_cast<QPushButton*>(Widget())->setText(QString::fromStdString(caption));
}

void TButton::SetDefault(bool isDefault)
{
    m_default = isDefault;
    // Qt draws the default button with its frame; the key itself is handled by the form.
    static_cast<QPushButton*>(Widget())->setDefault(isDefault);
}

void TButton::Click()
{
    if (Enabled())
        static_cast<QPushButton*>(Widget())->click();
}

void TButton::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TButton> properties[] = {
        { "Caption", [](TButton& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
        { "Default", [](TButton& c, const DefinitionValue& v) { c.SetDefault(v.AsBool()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

void TButton::SetEvent(const std::string& name, std::function<void()> handler)
{
    if (name == "OnClick")
        OnClick = std::move(handler);
    else
        TControl::SetEvent(name, std::move(handler));
}

}
