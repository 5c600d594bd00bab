#include "platform/RadioButton.h"

#include "platform/Definition.h"

#include <QRadioButton>

namespace platform {

TRadioButton::TRadioButton()
    : TControl(new QRadioButton)
{
    auto* button = static_cast<QRadioButton*>(Widget());
    button->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(button, &QRadioButton::toggled, button, [this](bool checked) { SetTabStop(checked); });
}

void TRadioButton::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    static_cast<QRadioButton*>(Widget())->setText(ShownText(m_caption));
}

bool TRadioButton::Checked() const
{
    return static_cast<QRadioButton*>(Widget())->isChecked();
}

void TRadioButton::SetChecked(bool checked)
{
    static_cast<QRadioButton*>(Widget())->setChecked(checked);
}

void TRadioButton::SetProperty(const std::string& name, const DefinitionValue& value)
{
    if (name == "Caption")
        SetCaption(value.AsString());
    else if (name == "Checked")
        SetChecked(value.AsBool());
    else
        TControl::SetProperty(name, value);
}

}
