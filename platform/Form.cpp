// SPDX-License-Identifier: GPL-3.0-or-later
// The part of every form that needs no window toolkit: showing and hiding with the handlers,
// the modal run, closing, the default and cancel buttons, the keys a form answers, the
// properties of the definitions. The back ends put the window on the screen, in their own
// Form.cpp.
#include "platform/Form.h"

#include "platform/Button.h"
#include "platform/Definition.h"
#include "platform/Dispatch.h"
#include "platform/PropertyTable.h"

namespace platform {

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (m_modal && result != mrNone && m_endModalLoop)
        m_endModalLoop();
}

void TForm::ShowControlsOnce()
{
    if (m_controlsShown)
        return;
    m_controlsShown = true;
    for (const auto& component : m_components)
        component->FirstShown();
}

void TForm::Show()
{
    if (Showing())
        return;
    if (OnShow)
        Dispatch(OnShow);
    ShowAndActivate();
}

void TForm::Hide()
{
    if (!Showing())
        return;
    if (OnHide)
        Dispatch(OnHide);
    HideWindow();
}

int TForm::ShowModal()
{
    if (m_modal || Showing())
        throw Exception("Cannot make a visible window modal");
    auto run = [this](TForm* owner) {
        m_modal = true;
        m_modalResult = mrNone;
        try {
            // The show handler runs before the window is on screen; whatever it raises is shown
            // in the error box and the window is shown all the same.
            if (OnShow)
                Dispatch(OnShow);
            // The window belongs to its owner, so that window managers and compositors keep it
            // above that window and place it over it where they place windows.
            AttachToOwner(owner);
            SetApplicationModal(true);
            ShowAndActivate();
            if (m_modalResult == mrNone && !(m_host && m_host->Terminated()))
                RunModalLoop();
        } catch (...) {
            // Whatever failed on the way, the window does not stay modal: it leaves the screen
            // and its modal state, and the window list enables the other windows again.
            m_endModalLoop = nullptr;
            LeaveModalState();
            throw;
        }
        // The hide handler runs while the window is still on screen, then the window goes.
        if (OnHide)
            Dispatch(OnHide);
        LeaveModalState();
    };
    // Every other window is disabled for as long as this one is shown.
    if (m_host)
        m_host->RunModal(this, run);
    else
        run(nullptr);
    return m_modalResult;
}

void TForm::PlaceAtFirstShowing()
{
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    if (m_position != TPosition::poDesktopCenter)
        return;
    CentreOnDesktopNow();
}

void TForm::LeaveModalState()
{
    HideWindow();
    SetApplicationModal(false);
    AttachToOwner(nullptr);
    m_modal = false;
}

void TForm::Close()
{
    // A modal window that is closing already (its result is set) is not asked again.
    if (m_modal && m_modalResult != mrNone)
        return;
    if (OnCloseQuery && !OnCloseQuery())
        return;
    if (m_modal) {
        SetModalResult(mrCancel);
        return;
    }
    Hide();
    if (m_host && m_host->MainForm() == this)
        m_host->Terminate();
}

TButton* TForm::DefaultButton() const
{
    for (const auto& component : m_components) {
        auto* button = dynamic_cast<TButton*>(component.get());
        if (button && button->Default())
            return button;
    }
    return nullptr;
}

TButton* TForm::FocusedButton() const
{
    for (const auto& component : m_components) {
        auto* button = dynamic_cast<TButton*>(component.get());
        if (button && button->Focused())
            return button;
    }
    return nullptr;
}

TButton* TForm::CancelButton() const
{
    for (const auto& component : m_components) {
        auto* button = dynamic_cast<TButton*>(component.get());
        if (button && button->Cancel())
            return button;
    }
    return nullptr;
}

TControl* TForm::FindComponent(const std::string& name) const
{
    for (const auto& component : m_components) {
        if (component->Name() == name)
            return component.get();
    }
    return nullptr;
}

void TForm::KeyPressed(TKey key, bool shift, bool control, bool alt, bool& handled)
{
    // A disabled form gets no keys at all: the window list's input gate keeps them away.
    bool plain = !shift && !control && !alt;
    if (key == TKey::Enter) {
        handled = true;
        // A button with the focus presses itself; Enter elsewhere presses the default button. The
        // Qt back end's buttons take the key before the form hears of it; the dialog manager of
        // Windows hands Enter on any button but the default one to the window, as it does Enter
        // on a control that is no button.
        TButton* button = FocusedButton();
        if (!button)
            button = DefaultButton();
        if (plain && button && button->Enabled() && button->ShownOnScreen())
            button->Click();
    } else if (key == TKey::Escape) {
        // Escape presses the window's cancel button; a window without one does nothing on it.
        handled = true;
        TButton* button = CancelButton();
        if (plain && button && button->Enabled() && button->ShownOnScreen())
            button->Click();
    } else if (key == TKey::F4 && alt && !shift && !control) {
        handled = true;
        Close();
    }
}

void TForm::WindowStateChanged()
{
    if (m_host)
        m_host->FormWindowStateChanged(this);
}

void TForm::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const EnumName<TFormBorderStyle> borderStyles[] = {
        { "bsSizeable", TFormBorderStyle::bsSizeable },
        { "bsSingle", TFormBorderStyle::bsSingle },
    };
    static const EnumName<bool TForm::*> borderIcons[] = {
        { "biSystemMenu", &TForm::m_systemMenu },
        { "biMinimize", &TForm::m_minimizeBox },
        { "biMaximize", &TForm::m_maximizeBox },
    };
    static const EnumName<TPosition> positions[] = {
        { "poDesigned", TPosition::poDesigned },
        { "poDesktopCenter", TPosition::poDesktopCenter },
    };
    static const PropertySetter<TForm> properties[] = {
        { "Caption", [](TForm& f, const DefinitionValue& v) { f.SetCaption(v.AsString()); } },
        { "ClientWidth", [](TForm& f, const DefinitionValue& v) { f.SetSize(v.AsInt(), f.Height()); } },
        { "ClientHeight", [](TForm& f, const DefinitionValue& v) { f.SetSize(f.Width(), v.AsInt()); } },
        { "Color",
            [](TForm& f, const DefinitionValue& v) {
                TColor color;
                if (!ColorFromName(v.AsIdentifier(), color))
                    v.Fail("unknown colour " + v.text);
                // The window is painted in the system's button-face colour, as dialog windows
                // are; no other colour is drawn, so no other is taken.
                if (color != TColor::clBtnFace)
                    v.Fail("Color " + v.text + " cannot be shown: a form is clBtnFace");
                f.PaintInButtonFace();
            } },
        { "BorderStyle",
            [](TForm& f, const DefinitionValue& v) {
                f.m_borderStyle = EnumValue(borderStyles, v.AsIdentifier(), v, "border style");
            } },
        { "BorderIcons",
            [](TForm& f, const DefinitionValue& v) {
                f.m_systemMenu = f.m_minimizeBox = f.m_maximizeBox = false;
                for (const std::string& icon : v.AsSet())
                    f.*EnumValue(borderIcons, icon, v, "border icon") = true;
            } },
        { "Position",
            [](TForm& f, const DefinitionValue& v) { f.m_position = EnumValue(positions, v.AsIdentifier(), v, "position"); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

void TForm::SetEvent(const std::string& name, std::function<void()> handler)
{
    if (name == "OnShow")
        OnShow = std::move(handler);
    else if (name == "OnHide")
        OnHide = std::move(handler);
    else
        TControl::SetEvent(name, std::move(handler));
}

void TForm::BindFailed(const std::string& name) const
{
    TControl* found = FindComponent(name);
    throw EDefinitionError(m_definitionFile, 0,
        found ? m_className + " expects " + name + " to be of another class than " + found->ClassName()
              : m_className + " needs a control named " + name);
}

}
