// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Label.h"
#include "platform/qt/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/qt/Accessibility.h"
#include "platform/Definition.h"
#include "platform/qt/Delivery.h"
#include "platform/Form.h"
#include "platform/qt/TextFit.h"

#include <QFontMetrics>
#include <QLabel>

namespace platform {

TLabel::TLabel()
    : TControl(new Delivered<QLabel>)
{
    auto* label = static_cast<QLabel*>(QtWidget(this));
    // Texts from the question file are shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    static_cast<QLabel*>(QtWidget(this))->setText(ShownText(m_caption));
    AdjustSize();
    LabelTextChanged(static_cast<QLabel*>(QtWidget(this)));
}

bool TLabel::WordWrap() const
{
    return static_cast<QLabel*>(QtWidget(this))->wordWrap();
}

void TLabel::SetWordWrap(bool wordWrap)
{
    static_cast<QLabel*>(QtWidget(this))->setWordWrap(wordWrap);
    AdjustSize();
}

std::size_t TLabel::ShownCharacters() const
{
    auto* label = static_cast<QLabel*>(QtWidget(this));
    // Measured as the label draws its plain text: wrapped to its width, or on one line.
    if (label->wordWrap())
        return CharactersThatFitWrapped(label->font(), label->contentsRect(), label->text());
    return CharactersThatFit(QFontMetrics(label->font()), label->contentsRect(),
        static_cast<int>(label->alignment()), label->text());
}

void TLabel::AdjustSize()
{
    if (!m_autoSize)
        return;
    auto* label = static_cast<QLabel*>(QtWidget(this));
    if (label->wordWrap()) {
        // A wrapped label keeps its width and takes the height of its lines.
        label->resize(label->width(), label->heightForWidth(label->width()));
    } else {
        label->resize(label->sizeHint());
    }
}

void TLabel::Loaded()
{
    TControl::Loaded();
    AdjustSize();
    if (!m_focusControl.empty()) {
        // The label is the named control's buddy: a screen reader names the control by the
        // label's text, and the label's "&" letter with Alt moves the focus to it.
        TControl* control = Form() ? Form()->FindComponent(m_focusControl) : nullptr;
        if (!control)
            throw Exception("FocusControl names no control " + m_focusControl);
        static_cast<QLabel*>(QtWidget(this))->setBuddy(QtWidget(control));
    }
}

}
