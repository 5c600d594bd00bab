// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RadioButton.h"
#include "platform/qt/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/qt/Delivery.h"
#include "platform/qt/TextFit.h"

#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform {

TRadioButton::TRadioButton()
    : TControl(new Delivered<QRadioButton>)
{
    auto* button = static_cast<QRadioButton*>(QtWidget(this));
    button->setFocusPolicy(Qt::ClickFocus);
    // Only the checked option of a group is a tab stop, as in a classic group of options.
    Connect(button, &QRadioButton::toggled, button, [this](bool checked) { SetTabStop(checked); });
}

void TRadioButton::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    static_cast<QRadioButton*>(QtWidget(this))->setText(ShownText(m_caption));
}

bool TRadioButton::Checked() const
{
    return static_cast<QRadioButton*>(QtWidget(this))->isChecked();
}

void TRadioButton::SetChecked(bool checked)
{
    auto* button = static_cast<QRadioButton*>(QtWidget(this));
    if (!checked && button->isChecked()) {
        // Qt keeps one button of an exclusive group checked; for a moment the button stops
        // being exclusive so that it can be unchecked.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        return;
    }
    button->setChecked(checked);
}

std::size_t TRadioButton::ShownCharacters() const
{
    auto* button = static_cast<QRadioButton*>(QtWidget(this));
    // The part of the button beside its indicator, where the style draws the caption, on one
    // line, vertically centred, with "&" marking a mnemonic as the style draws it.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect area = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    return CharactersThatFit(QFontMetrics(button->font()), QRect(0, 0, area.width(), button->height()), flags,
        button->text());
}

}
