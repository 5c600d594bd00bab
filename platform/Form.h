// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"
#include "platform/FormHost.h"
#include "platform/Geometry.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>


namespace platform {

class TButton;

enum class TFormBorderStyle {
    bsSizeable,
    bsSingle,
};

enum class TPosition {
    poDesigned,
    poDesktopCenter,
};

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A window built from its definition. The form owns every control on it. Its close box, system
// menu and Alt+F4 close it as Close() does; Enter without Shift, Ctrl or Alt presses the default
// button unless a button has the focus (it presses itself) or a text control takes the key;
// Escape presses the cancel button, if the window has one.
class TForm : public TControl {
public:
    ~TForm() override;
    const char* ClassName() const override { return m_className.c_str(); }

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    TPosition Position() const { return m_position; }

    // A disabled window stays as it looks but takes no input: no clicks, no keys, no closing.
    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override;
    // Whether the window is on screen.
    bool Showing() const;
    // Whether the window is the active window of the desktop.
    bool IsActiveWindow() const;
    bool Minimized() const;
    void SetMinimized(bool minimized);
    // Brings the window to the front with the keyboard's focus.
    void Activate();
    bool Modal() const { return m_modal; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);

    void Show();
    void Hide();
    // Shows the window modally and returns when it has been closed, with its modal result.
    int ShowModal();
    void Close();

    std::function<void()> OnShow;
    std::function<void()> OnHide;
    // Asked by Close() before the window closes, whichever way the user closed it (a button, the
    // close box, the system menu, Alt+F4): false keeps the window open.
    std::function<bool()> OnCloseQuery;

    // The window's client area drawn as it would stand on the screen, shown or not, as a PNG
    // picture of the client size; empty if it cannot be drawn.
    std::string ClientAreaPng();

    TButton* DefaultButton() const;
    TButton* CancelButton() const;
    // The button that has the keyboard focus in this window, or none.
    TButton* FocusedButton() const;
    TControl* FindComponent(const std::string& name) const;

    void SetProperty(const std::string& name, const DefinitionValue& value) override;
    void SetEvent(const std::string& name, std::function<void()> handler) override;

    // Applies a definition to this form: the top object's class must be the form's, every child
    // object becomes a control, properties are set in order and event properties are bound
    // through the handler table. Exposed for tests of the reader; forms call it when built.
    using Handlers = std::vector<std::pair<std::string, std::function<void()>>>;
    void ApplyDefinition(const std::string& text, const std::string& file, const Handlers& handlers);

    // The window list that recorded this form, or none.
    FormHost* Host() const { return m_host; }
    void SetHost(FormHost* host) { m_host = host; }

protected:
    explicit TForm(std::string className);
    // Builds the form from a definition compiled into the program, such as ":/Form1.form".
    void LoadDefinition(const std::string& resource, const Handlers& handlers);

    // Binds a member to the control of that name; it is an error if there is none of that class.
    template<class T>
    void Bind(const std::string& name, T*& field)
    {
        field = dynamic_cast<T*>(FindComponent(name));
        if (!field)
            BindFailed(name);
    }

private:
    friend class FormWidget;
    friend class FormBuilder;
    TForm* AsForm() override { return this; }
    [[noreturn]] void BindFailed(const std::string& name) const;
    void ApplyWindowFlags();
    // Centres the window on the desktop the first time it is shown, where its position says so.
    void PlaceAtFirstShowing();
    // Centres the window, frame and all, on the whole desktop (the back end's part of the above).
    void CentreOnDesktopNow();
    // Tells every control, once, that the form is on screen for the first time.
    void ShowControlsOnce();
    void ShowAndActivate();
    // Makes the window belong to the owner's window (its transient parent), or to none.
    void AttachToOwner(TForm* owner);
    // Hides the window and ends its modal state: no modality, no owner, not modal any more.
    void LeaveModalState();
    // The keys a form answers itself, as the back end reports them.
    enum class TKey {
        Enter,
        Escape,
        F4,
        Other,
    };
    void KeyPressed(TKey key, bool shift, bool control, bool alt, bool& handled);
    // Takes the window off the screen, with no handler called.
    void HideWindow();
    // Makes the window modal to the whole program, or not modal.
    void SetApplicationModal(bool modal);
    // Runs the events until the modal result ends the loop through m_endModalLoop.
    void RunModalLoop();
    // Paints the window in the system's button-face colour.
    void PaintInButtonFace();
    void WindowStateChanged();

    std::string m_className;
    std::string m_definitionFile;
    std::vector<std::unique_ptr<TControl>> m_components;
    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    TPosition m_position = TPosition::poDesigned;
    bool m_minimizeBox = true;
    bool m_maximizeBox = true;
    bool m_systemMenu = true;
    bool m_enabled = true;
    bool m_modal = false;
    bool m_shownBefore = false;
    bool m_controlsShown = false;
    int m_modalResult = mrNone;
    // Ends the event loop of ShowModal while the window is shown modally.
    std::function<void()> m_endModalLoop;
    FormHost* m_host = nullptr;
};

}
