// SPDX-License-Identifier: GPL-3.0-or-later
// The part of every control that needs no window toolkit: the tree of controls, the inherited
// font, the properties of the definitions and the tab order. The back ends define the rest of
// TControl, what is done with the widget, in their own Control.cpp.
#include "platform/Control.h"

#include "platform/Definition.h"
#include "platform/Encoding.h"
#include "platform/PropertyTable.h"

namespace platform {

TControl::TControl(NativeWidget* widget)
    : m_widget(widget)
{
}

TControl::~TControl() = default;

TForm* TControl::Form()
{
    TControl* control = this;
    while (control->m_parent)
        control = control->m_parent;
    return control->AsForm();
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

void TControl::InsertControl(TControl* child)
{
    // The child is placed first: if that fails, it is not recorded as a child either.
    PlaceChild(child);
    child->m_parent = this;
    m_children.push_back(child);
    if (!m_watchingSize) {
        WatchSize();
        m_watchingSize = true;
    }
}

void TControl::UnknownProperty(const std::string& name) const
{
    throw Exception(std::string(ClassName()) + " has no property " + name);
}

void TControl::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const EnumName<TAlign> aligns[] = {
        { "alNone", TAlign::alNone },
        { "alClient", TAlign::alClient },
    };
    static const EnumName<bool TFont::*> fontStyles[] = {
        { "fsBold", &TFont::Bold },
        { "fsItalic", &TFont::Italic },
        { "fsUnderline", &TFont::Underline },
    };
    static const EnumName<const char*> charsets[] = {
        { "DEFAULT_CHARSET", "DEFAULT_CHARSET" },
        { "RUSSIAN_CHARSET", "RUSSIAN_CHARSET" },
        { "ANSI_CHARSET", "ANSI_CHARSET" },
    };
    static const PropertySetter<TControl> properties[] = {
        { "Left", [](TControl& c, const DefinitionValue& v) { c.SetPosition(v.AsInt(), c.Top()); } },
        { "Top", [](TControl& c, const DefinitionValue& v) { c.SetPosition(c.Left(), v.AsInt()); } },
        { "Width", [](TControl& c, const DefinitionValue& v) { c.SetSize(v.AsInt(), c.Height()); } },
        { "Height", [](TControl& c, const DefinitionValue& v) { c.SetSize(c.Width(), v.AsInt()); } },
        { "Enabled", [](TControl& c, const DefinitionValue& v) { c.SetEnabled(v.AsBool()); } },
        { "Visible", [](TControl& c, const DefinitionValue& v) { c.SetVisible(v.AsBool()); } },
        { "TabStop", [](TControl& c, const DefinitionValue& v) { c.SetTabStop(v.AsBool()); } },
        { "TabOrder", [](TControl& c, const DefinitionValue& v) { c.CheckTabOrder(v); } },
        { "Align", [](TControl& c, const DefinitionValue& v) { c.m_align = EnumValue(aligns, v.AsIdentifier(), v, "alignment"); } },
        { "ParentFont", [](TControl& c, const DefinitionValue& v) { c.m_parentFont = v.AsBool(); } },
        { "Font.Name",
            [](TControl& c, const DefinitionValue& v) {
                c.m_font.Name = v.AsString();
                c.m_parentFont = false;
            } },
        { "Font.Height",
            [](TControl& c, const DefinitionValue& v) {
                int height = v.AsInt();
                if (height >= 0)
                    v.Fail("Font.Height must be negative: the character height in pixels");
                if (height < -kMaxFontPixels)
                    v.Fail("Font.Height " + std::to_string(height) + " is too large: a character is at most "
                        + std::to_string(kMaxFontPixels) + " pixels high");
                c.m_font.Height = height;
                c.m_parentFont = false;
            } },
        { "Font.Style",
            [](TControl& c, const DefinitionValue& v) {
                c.m_font.Bold = c.m_font.Italic = c.m_font.Underline = false;
                for (const std::string& style : v.AsSet())
                    c.m_font.*EnumValue(fontStyles, style, v, "font style") = true;
                c.m_parentFont = false;
            } },
        { "Font.Charset",
            [](TControl& c, const DefinitionValue& v) {
                c.m_font.Charset = EnumValue(charsets, v.AsIdentifier(), v, "character set");
                c.m_parentFont = false;
            } },
        { "Font.Color",
            [](TControl& c, const DefinitionValue& v) {
                TColor color;
                if (!ColorFromName(v.AsIdentifier(), color))
                    v.Fail("unknown colour " + v.text);
                // The system's window text colour is the palette's own; black and white are set on
                // the widget. No other colour is drawn, so no other is taken.
                if (color != TColor::clWindowText && color != TColor::clBlack && color != TColor::clWhite)
                    v.Fail("Font.Color " + v.text + " cannot be shown: a font is clWindowText, clBlack or clWhite");
                c.m_font.Color = color;
                c.m_parentFont = false;
            } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        UnknownProperty(name);
}

void TControl::CheckTabOrder(const DefinitionValue& value)
{
    // The tab order follows the order of the definition: among the children of one parent that
    // name their TabOrder, the first is 0, the next 1, and so on. A number that says otherwise
    // would not be what the window does, so it is refused.
    int order = value.AsInt();
    int expected = 0;
    if (m_parent) {
        for (const TControl* sibling : m_parent->m_children) {
            if (sibling == this)
                break;
            if (sibling->m_tabOrder >= 0)
                ++expected;
        }
    }
    if (order != expected)
        value.Fail("TabOrder " + std::to_string(order) + " disagrees with the order of the definition, which makes it "
            + std::to_string(expected));
    m_tabOrder = order;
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
    LoadedNatively();
}

}
