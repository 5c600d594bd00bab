// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Form.h"

#include "platform/Backend.h"
#include "platform/win32/Accessibility.h"
#include "platform/win32/Delivery.h"

namespace platform {

class FormWidget : public NativeWidget {
public:
    explicit FormWidget(TForm* owner)
        : NativeWidget(owner)
        , m_form(owner)
    {
        CreateOwn(kFormClass, WS_OVERLAPPEDWINDOW, WS_EX_CONTROLPARENT, nullptr);
    }

    bool TopLevel() const override { return true; }

protected:
    bool Receive(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_CLOSE:
            // The window system asks to close (close box, system menu, Alt+F4): the form decides.
            m_form->Close();
            result = 0;
            return true;
        case WM_COMMAND:
            // The dialog manager reports Enter and Escape outside a button as IDOK and IDCANCEL.
            if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                bool handled = false;
                m_form->KeyPressed(LOWORD(wParam) == IDOK ? TForm::TKey::Enter : TForm::TKey::Escape,
                    (GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
                    (GetKeyState(VK_MENU) & 0x8000) != 0, handled);
                result = 0;
                return true;
            }
            return false;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED || wParam == SIZE_RESTORED)
                m_form->WindowStateChanged();
            return false;
        case WM_SHOWWINDOW:
            // A window shown other than through Show or ShowModal tells its controls here.
            if (wParam)
                m_form->ShowControlsOnce();
            return false;
        case WM_ACTIVATE:
            // A window that is not a dialog keeps no focus of its own: it is noted when the window
            // goes to the background and given back when it comes to the front.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(Handle(), focus))
                    m_lastFocus = focus;
                return false;
            }
            if (!HIWORD(wParam)) {
                FocusInside();
                result = 0;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

public:
    // Gives the focus to the control that had it last, or to the first that takes it.
    void FocusInside()
    {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus))
            return;
        if (m_lastFocus && IsWindow(m_lastFocus) && IsChild(Handle(), m_lastFocus) && IsWindowVisible(m_lastFocus)
            && IsWindowEnabled(m_lastFocus)) {
            SetFocus(m_lastFocus);
            return;
        }
        if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE))
            SetFocus(first);
    }

private:
    TForm* m_form;
    HWND m_lastFocus = nullptr;
};

TForm::TForm(std::string className)
    : TControl(new FormWidget(this))
    , m_className(std::move(className))
{
}

TForm::~TForm()
{
    // The windows go first, each child's widget with its window; the control objects follow
    // without their widgets.
    DeleteWidget(this);
    m_components.clear();
}

std::string TForm::Caption() const
{
    return Widget()->Text();
}

void TForm::SetCaption(const std::string& caption)
{
    Widget()->SetText(caption);
}

int TForm::ClientWidth() const
{
    if (Widget()->BoundsPending())
        return Width();
    RECT client {};
    GetClientRect(Handle(this), &client);
    return client.right;
}

int TForm::ClientHeight() const
{
    if (Widget()->BoundsPending())
        return Height();
    RECT client {};
    GetClientRect(Handle(this), &client);
    return client.bottom;
}

void TForm::SetClientSize(int width, int height)
{
    SetSize(width, height);
}

void TForm::SetEnabled(bool enabled)
{
    // A disabled window takes no clicks, no keys and no closing; it keeps its looks, and so do its
    // controls.
    m_enabled = enabled;
    if (!Widget()->Made()) {
        const LONG_PTR style = Widget()->Style();
        Widget()->SetStyle(enabled ? (style & ~static_cast<LONG_PTR>(WS_DISABLED)) : (style | WS_DISABLED));
        return;
    }
    EnableWindow(Handle(this), enabled);
}

// A form whose window is not made yet has never been on screen: it is not shown, active or
// minimized.
bool TForm::Showing() const
{
    return Widget()->Made() && IsWindowVisible(Handle(this)) != FALSE;
}

bool TForm::IsActiveWindow() const
{
    return Widget()->Made() && GetActiveWindow() == Handle(this);
}

bool TForm::Minimized() const
{
    return Widget()->Made() && IsIconic(Handle(this)) != FALSE;
}

void TForm::SetMinimized(bool minimized)
{
    ShowWindow(Handle(this), minimized ? SW_MINIMIZE : SW_RESTORE);
}

void TForm::Activate()
{
    SetForegroundWindow(Handle(this));
    SetActiveWindow(Handle(this));
}

void TForm::HideWindow()
{
    if (Widget()->Made())
        ShowWindow(Handle(this), SW_HIDE);
}

void TForm::SetApplicationModal(bool)
{
    // On Windows a window is modal through its owner and the other windows being disabled, which
    // the window list does; the window itself has no modal state to set.
}

void TForm::RunModalLoop()
{
    bool ended = false;
    m_endModalLoop = [&ended] { ended = true; };
    MSG message {};
    while (!ended) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the loop ends, and the main loop hears of it too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ProcessMessage(message);
    }
    m_endModalLoop = nullptr;
}

void TForm::PaintInButtonFace()
{
    // The form's window class paints its background in the system's button face already.
}

void TForm::CentreOnDesktopNow()
{
    const TRect desktop { GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN) };
    if (!Widget()->Made()) {
        // A window not made yet is made in its place: its frame is the one its styles give.
        const RECT kept = Widget()->PendingBounds();
        RECT frame { 0, 0, kept.right - kept.left, kept.bottom - kept.top };
        AdjustWindowRectEx(&frame, static_cast<DWORD>(Widget()->Style()), FALSE, Widget()->ExStyle());
        const TPoint at = CentreOnDesktop(desktop, frame.right - frame.left, frame.bottom - frame.top);
        SetPosition(at.x, at.y);
        return;
    }
    Widget()->SettleBounds();
    HWND window = Handle(this);
    RECT frame {};
    GetWindowRect(window, &frame);
    const TPoint at = CentreOnDesktop(desktop, frame.right - frame.left, frame.bottom - frame.top);
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::ShowAndActivate()
{
    // The window is placed before it is made, and made, with its controls, before they are told
    // that it is shown.
    PlaceAtFirstShowing();
    HWND window = Handle(this);
    Widget()->SettleBounds();
    ShowControlsOnce();
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    static_cast<FormWidget*>(Widget())->FocusInside();
    AnnounceShownTexts(window);
}

void TForm::AttachToOwner(TForm* owner)
{
    // The owner of a top-level window keeps it above itself and on the same taskbar button. An
    // owner that has left the screen (the main window, which the course window hides as it
    // opens) keeps nothing above itself; a window owned by it would only be kept from the focus
    // by window managers that see it as the dialog of a window no one sees.
    HWND ownerWindow = owner && owner->Showing() ? Handle(owner) : nullptr;
    SetWindowLongPtrW(Handle(this), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWindow));
}

void TForm::ApplyWindowFlags()
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    const bool sizeable = m_borderStyle == TFormBorderStyle::bsSizeable;
    LONG_PTR style = Widget()->Style();
    style &= ~static_cast<LONG_PTR>(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
    style |= WS_CAPTION;
    if (m_systemMenu)
        style |= WS_SYSMENU;
    if (m_minimizeBox)
        style |= WS_MINIMIZEBOX;
    if (m_maximizeBox && sizeable)
        style |= WS_MAXIMIZEBOX;
    if (sizeable)
        style |= WS_THICKFRAME;
    Widget()->SetStyle(style);
    // A window not made yet is made with its frame.
    if (!Widget()->Made())
        return;
    HWND window = Handle(this);
    if (Widget()->BoundsPending()) {
        // The form's own properties are read: its frame, position and size go to the window in
        // one move.
        Widget()->SettleBounds(SWP_FRAMECHANGED);
        return;
    }
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The client area keeps its size in the new frame.
    SetSize(width, height);
}

}
