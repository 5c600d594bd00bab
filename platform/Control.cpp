// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Control.h"

#include "platform/Accessibility.h"
#include "platform/Definition.h"
#include "platform/Dispatch.h"
#include "platform/Encoding.h"
#include "platform/Form.h"

#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace platform {

// Watches a container's widget for size changes, so that children aligned to its client area
// follow it.
class TControl::AlignWatcher : public QObject {
public:
    explicit AlignWatcher(TControl* owner)
        : QObject(owner->Widget())
        , m_owner(owner)
    {
        owner->Widget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_owner->Widget() && event->type() == QEvent::Resize)
            Dispatch([this] { m_owner->AlignControls(); });
        return false;
    }

private:
    TControl* m_owner;
};

QString ShownText(const std::string& caption)
{
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(Utf8PrefixLength(caption, 4096)));
}

TControl::TControl(QWidget* widget)
    : m_widget(widget)
{
}

TControl::~TControl() = default;

TForm* TControl::Form()
{
    TControl* control = this;
    while (control->m_parent)
        control = control->m_parent;
    return dynamic_cast<TForm*>(control);
}

int TControl::Left() const { return m_widget->x(); }
int TControl::Top() const { return m_widget->y(); }
int TControl::Width() const { return m_widget->width(); }
int TControl::Height() const { return m_widget->height(); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    m_widget->setGeometry(left, top, width, height);
}

bool TControl::Enabled() const { return m_widget->isEnabled(); }

void TControl::SetEnabled(bool enabled)
{
    // Qt moves the focus on by itself when a focused widget is disabled, so that the keyboard
    // is never left on a control that cannot take it.
    m_widget->setEnabled(enabled);
}

void TControl::SetVisible(bool visible)
{
    m_visible = visible;
    m_widget->setVisible(visible);
}

bool TControl::TabStop() const
{
    return (m_widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

void TControl::SetTabStop(bool tabStop)
{
    m_widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TControl::SetAlign(TAlign align)
{
    m_align = align;
    if (m_parent)
        m_parent->AlignControls();
}

void TControl::SetFont(const TFont& font)
{
    m_font = font;
    m_parentFont = false;
    ApplyFont();
}

void TControl::SetParentFont(bool parentFont)
{
    m_parentFont = parentFont;
    ApplyFont();
}

const TFont& TControl::EffectiveFont() const
{
    if (m_parentFont && m_parent)
        return m_parent->EffectiveFont();
    return m_font;
}

void TControl::ApplyFont()
{
    const TFont& font = EffectiveFont();
    m_widget->setFont(ToQFont(font));
    // The system's window text colour is the palette's own; other colours are set on the widget.
    if (font.Color == TColor::clBlack || font.Color == TColor::clWhite) {
        QPalette palette = m_widget->palette();
        palette.setColor(QPalette::WindowText, font.Color == TColor::clBlack ? Qt::black : Qt::white);
        palette.setColor(QPalette::ButtonText, font.Color == TColor::clBlack ? Qt::black : Qt::white);
        palette.setColor(QPalette::Text, font.Color == TColor::clBlack ? Qt::black : Qt::white);
        m_widget->setPalette(palette);
    }
    for (TControl* child : m_children)
        child->ApplyFont();
}

bool TControl::Focused() const
{
    return m_widget->window()->focusWidget() == m_widget;
}

void TControl::SetFocus()
{
    m_widget->setFocus(Qt::OtherFocusReason);
}

void TControl::InsertControl(TControl* child)
{
    // The child is placed first: if that fails, it is not recorded as a child either.
    PlaceChild(child);
    child->m_parent = this;
    m_children.push_back(child);
    if (!m_alignWatcher)
        m_alignWatcher = new AlignWatcher(this);
}

void TControl::PlaceChild(TControl* child)
{
    child->m_widget->setParent(m_widget);
    child->m_widget->setVisible(child->m_visible);
}

void TControl::AlignControls()
{
    for (TControl* child : m_children) {
        if (child->m_align == TAlign::alClient)
            child->m_widget->setGeometry(m_widget->contentsRect());
    }
}

void TControl::UnknownProperty(const std::string& name) const
{
    throw Exception(std::string(ClassName()) + " has no property " + name);
}

void TControl::SetProperty(const std::string& name, const DefinitionValue& value)
{
    if (name == "Left") {
        m_widget->move(value.AsInt(), m_widget->y());
    } else if (name == "Top") {
        m_widget->move(m_widget->x(), value.AsInt());
    } else if (name == "Width") {
        m_widget->resize(value.AsInt(), m_widget->height());
    } else if (name == "Height") {
        m_widget->resize(m_widget->width(), value.AsInt());
    } else if (name == "Enabled") {
        SetEnabled(value.AsBool());
    } else if (name == "Visible") {
        SetVisible(value.AsBool());
    } else if (name == "TabStop") {
        SetTabStop(value.AsBool());
    } else if (name == "TabOrder") {
        // The tab order follows the order of the definition; the number is only checked.
        value.AsInt();
    } else if (name == "Align") {
        const std::string& align = value.AsIdentifier();
        if (align == "alClient")
            m_align = TAlign::alClient;
        else if (align == "alNone")
            m_align = TAlign::alNone;
        else
            value.Fail("unknown alignment " + align);
    } else if (name == "ParentFont") {
        m_parentFont = value.AsBool();
    } else if (name == "Font.Name") {
        m_font.Name = value.AsString();
        m_parentFont = false;
    } else if (name == "Font.Height") {
        int height = value.AsInt();
        if (height >= 0)
            value.Fail("Font.Height must be negative: the character height in pixels");
        if (height < -kMaxFontPixels)
            value.Fail("Font.Height " + std::to_string(height) + " is too large: a character is at most "
                + std::to_string(kMaxFontPixels) + " pixels high");
        m_font.Height = height;
        m_parentFont = false;
    } else if (name == "Font.Style") {
        m_font.Bold = m_font.Italic = m_font.Underline = false;
        for (const std::string& style : value.AsSet()) {
            if (style == "fsBold")
                m_font.Bold = true;
            else if (style == "fsItalic")
                m_font.Italic = true;
            else if (style == "fsUnderline")
                m_font.Underline = true;
            else
                value.Fail("unknown font style " + style);
        }
        m_parentFont = false;
    } else if (name == "Font.Charset") {
        const std::string& charset = value.AsIdentifier();
        if (charset != "DEFAULT_CHARSET" && charset != "RUSSIAN_CHARSET" && charset != "ANSI_CHARSET")
            value.Fail("unknown character set " + charset);
        m_font.Charset = charset;
        m_parentFont = false;
    } else if (name == "Font.Color") {
        if (!ColorFromName(value.AsIdentifier(), m_font.Color))
            value.Fail("unknown colour " + value.text);
        m_parentFont = false;
    } else {
        UnknownProperty(name);
    }
}

void TControl::SetEvent(const std::string& name, std::function<void()>)
{
    throw Exception(std::string(ClassName()) + " has no event " + name);
}

void TControl::Loaded()
{
    for (TControl* child : m_children)
        child->Loaded();
    AlignControls();
    DescribeOptionPositions(m_widget);
}

}
