// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Label.h"
#include "platform/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/Accessibility.h"
#include "platform/Definition.h"
#include "platform/Delivery.h"
#include "platform/Form.h"
#include "platform/TextFit.h"

#include <QFontMetrics>
#include <QLabel>

namespace platform {

TLabel::TLabel()
    : TControl(new Delivered<QLabel>)
{
    auto* label = static_cast<QLabel*>(Widget());
    // Texts from the question file are shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    static_cast<QLabel*>(Widget())->setText(ShownText(m_caption));
    AdjustSize();
    LabelTextChanged(static_cast<QLabel*>(Widget()));
}

void TLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    AdjustSize();
}

bool TLabel::WordWrap() const
{
    return static_cast<QLabel*>(Widget())->wordWrap();
}

void TLabel::SetWordWrap(bool wordWrap)
{
    static_cast<QLabel*>(Widget())->setWordWrap(wordWrap);
    AdjustSize();
}

bool TLabel::CaptionFits() const
{
    return ShownCharacters() == CharacterCount(m_caption.data(), m_caption.size());
}

std::size_t TLabel::ShownCharacters() const
{
    auto* label = static_cast<QLabel*>(Widget());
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
    auto* label = static_cast<QLabel*>(Widget());
    if (label->wordWrap()) {
        // A wrapped label keeps its width and takes the height of its lines.
        label->resize(label->width(), label->heightForWidth(label->width()));
    } else {
        label->resize(label->sizeHint());
    }
}

void TLabel::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TLabel> properties[] = {
        { "Caption", [](TLabel& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
        { "AutoSize", [](TLabel& c, const DefinitionValue& v) { c.m_autoSize = v.AsBool(); } },
        { "WordWrap", [](TLabel& c, const DefinitionValue& v) { static_cast<QLabel*>(QtWidget(&c))->setWordWrap(v.AsBool()); } },
        { "FocusControl", [](TLabel& c, const DefinitionValue& v) { c.m_focusControl = v.AsIdentifier(); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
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
        static_cast<QLabel*>(Widget())->setBuddy(QtWidget(control));
    }
}

}
